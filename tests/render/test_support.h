// Helpers the renderer's tests share: running the real executable, scratch folders in the build
// tree, and small pictures.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "tools/rgb_image.h"

namespace render_test {

namespace fs = std::filesystem;

struct ProcessResult {
  int exitCode = -1;  // minus the signal number when the process was killed
  std::string out;
  std::string err;
};

// Where the standard error of a child goes: a file to read back, or a terminal.
enum class ErrorStream { Captured, Terminal };

// Runs argv[0] with the rest as its arguments, in `workDir`, with standard input empty.
ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& workDir,
                         ErrorStream errorStream = ErrorStream::Captured);

fs::path RendererPath();
ProcessResult RunRenderer(const std::vector<std::string>& arguments, const fs::path& workDir,
                          ErrorStream errorStream = ErrorStream::Captured);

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

}  // namespace render_test
