// Helpers the renderer's tests share: running the real executable, scratch folders in the build
// tree, and small pictures.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "render/rgb_image.h"

namespace render_test {

namespace fs = std::filesystem;

struct ProcessResult {
  int exitCode = -1;  // minus the signal number when the process was killed
  std::string out;
  std::string err;
  long maxResidentKib = 0;  // the most memory the process had in RAM at once
};

// Where the standard error of a child goes: a file to read back, or a terminal.
enum class ErrorStream { Captured, Terminal };

// A child started from argv[0] with the rest as its arguments, in `workDir`, with standard input
// empty and its output captured. Killed and reaped on destruction if not waited for.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const fs::path& workDir,
               ErrorStream errorStream = ErrorStream::Captured);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  int Pid() const { return m_pid; }
  std::string OutputSoFar() const;
  ProcessResult Wait();

 private:
  struct Streams;
  std::unique_ptr<Streams> m_streams;
  int m_pid = -1;
};

// Runs a child to its end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& workDir,
                         ErrorStream errorStream = ErrorStream::Captured);

fs::path RendererPath();
// Exit status 2 and exactly one line on stderr, in the renderer's voice, that says `complaint`.
void ExpectOneLineFailure(const ProcessResult& result, const std::string& complaint);
ProcessResult RunRenderer(const std::vector<std::string>& arguments, const fs::path& workDir,
                          ErrorStream errorStream = ErrorStream::Captured);

// The command-line prefix (taskset) that runs a child on the first `count` processors this
// process may use (fewer when it may use fewer), and the renderer run so.
std::vector<std::string> PinnedToCpus(int count);
ProcessResult RunRendererOnCpus(int count, const std::vector<std::string>& arguments,
                                const fs::path& workDir);

// An empty folder for the running test, under the build tree, named after the test.
fs::path FreshTestDir();

std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, std::string_view bytes);
std::vector<std::string> Lines(const std::string& text);
std::set<std::string> FileNames(const fs::path& folder);

// Writes `image` as a PNG with the renderer's own writer.
void SavePng(const fs::path& path, const render::RgbImage& image);
render::RgbImage BlackImage(glow::Size size);
glow::Pixel& PixelAt(render::RgbImage& image, int x, int y);
glow::Pixel PixelAt(const render::RgbImage& image, int x, int y);
bool IsAllBlack(const render::RgbImage& image);

// Every frame of a video of `size` (as coded) as ffmpeg decodes it into RGB, converted with the
// colour tags the file carries and with the chroma interpolated between samples, as players do;
// ffmpeg's default conversion repeats each chroma sample over its four pixels, which no player
// shows. Read as raw pixels, so no tag of an intermediate picture file changes them.
std::vector<render::RgbImage> DecodeVideoFrames(const fs::path& video, glow::Size size);

// The mean absolute difference of two pictures of one size, over their three channels.
double MeanDifference(const render::RgbImage& a, const render::RgbImage& b);

// Peak signal-to-noise ratio of `actual` against `expected`, in dB over the three channels of
// `expected`'s area (`actual` may be larger); 99 for identical pictures.
double Psnr(const render::RgbImage& expected, const render::RgbImage& actual);

}  // namespace render_test
