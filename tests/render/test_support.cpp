/*
 * Runs programs as child processes for the render tests, and supplies the files, pictures and
 * measures by which their results are judged. A child's output goes to a capture file and its
 * errors to a second one or to a pseudo-terminal; Wait reaps the child and gathers exit code, peak
 * memory and both streams into a ProcessResult. The renderer helpers and the ffmpeg decoding take
 * that same path through RunProcess. Trouble in the helpers' own set-up is thrown, while a wrong
 * result is reported as a GoogleTest failure.
 */
#include "tests/render/test_support.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "render/atomic_file.h"
#include "render/png_io.h"

namespace render_test {

namespace {

// Closes a descriptor however the helper ends.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  // Two owners would close the same number twice, and by then it might belong to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    // Negative means that nothing is held, as after a failed open.
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// A file that receives one stream of a child and is removed once read.
class CaptureFile {
 public:
  // mkstemp picks an unused name, so tests running side by side do not share a file. It overwrites
  // the X's in place, hence the mutable string, which holds the real path afterwards.
  CaptureFile() {
    const fs::path folder = fs::path(QUORVEL_TEST_OUTPUT_DIR) / "captures";
    fs::create_directories(folder);
    std::string pattern = (folder / "capture-XXXXXX").string();
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) {
      throw std::runtime_error("cannot make a capture file in " + folder.string());
    }
    m_path = pattern;
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  ~CaptureFile() {
    ::close(m_fd);
    ::unlink(m_path.c_str());
  }
  int Fd() const { return m_fd; }
  // Opens the file anew by its path. The child shares the offset of m_fd, so reading through that
  // descriptor would move the place where the child writes next.
  std::string Contents() const { return ReadBytes(m_path); }

 private:
  int m_fd = -1;
  fs::path m_path;
};

// The master side of a pseudo-terminal; the slave is kept open here too, so that what the child
// wrote can still be read after it exits.
class Terminal {
 public:
  // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. The slave
  // can be opened only after grantpt and unlockpt.
  Terminal() : m_master(::posix_openpt(O_RDWR | O_NOCTTY)) {
    if (m_master.Get() < 0 || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal");
    }
    m_slaveName = ::ptsname(m_master.Get());
    // Held by pointer because the slave is opened late, in the constructor's body, and a
    // Descriptor cannot be assigned.
    m_slave = std::make_unique<Descriptor>(::open(m_slaveName.c_str(), O_RDWR | O_NOCTTY));
    if (m_slave->Get() < 0) {
      throw std::runtime_error("cannot open " + m_slaveName);
    }
  }
  int SlaveFd() const { return m_slave->Get(); }

  // With the slave still open here, a read from an empty terminal would block instead of reporting
  // the end. Non-blocking, it fails once everything is read, which ends the loop. Call it after
  // the child has exited, or later output is missed.
  std::string Drain() const {
    ::fcntl(m_master.Get(), F_SETFL, O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(m_master.Get(), buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  Descriptor m_master;
  std::string m_slaveName;
  std::unique_ptr<Descriptor> m_slave;
};

// The names of parameterised tests contain slashes, which would otherwise turn one scratch folder
// into nested ones.
std::string SafeName(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/' || c == ' '; }, '_');
  return name;
}

}  // namespace

// `terminal` is null unless ErrorStream::Terminal was asked for, and that alone decides where the
// error text is read from; `err` then stays empty.
struct ChildProcess::Streams {
  CaptureFile out;
  CaptureFile err;
  std::unique_ptr<Terminal> terminal;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const fs::path& workDir,
                           ErrorStream errorStream)
    : m_streams(std::make_unique<Streams>()) {
  if (errorStream == ErrorStream::Terminal) {
    m_streams->terminal = std::make_unique<Terminal>();
  }
  const int outFd = m_streams->out.Fd();
  const int errFd = m_streams->terminal ? m_streams->terminal->SlaveFd() : m_streams->err.Fd();
  // Everything the child needs is made before fork, so the child only calls async-safe functions.
  std::vector<char*> arguments;
  for (const std::string& argument : argv) {
    // execv wants pointers to mutable characters but does not write through them. They point into
    // the caller's strings, which outlive the fork.
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  const std::string folder = workDir.string();

  m_pid = ::fork();
  if (m_pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (m_pid == 0) {
    // Standard input is empty, so a child that reads it meets the end at once instead of waiting
    // on the tester's terminal.
    const int nothing = ::open("/dev/null", O_RDONLY);
    // The folder changes before execv, so a relative program path such as "./quorvel-render" is
    // looked up in workDir. A failure leaves through _exit, which skips the exit handlers and
    // buffered output copied from the test process: status 126 means that this set-up failed, 127
    // that the program could not be started.
    if (::chdir(folder.c_str()) != 0 || nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
        ::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
}

// Ends a child that was never waited for, say after a failed assertion, and reaps it so that no
// zombie stays. After Wait m_pid is -1, which kill would take as every process it may signal,
// hence the check.
ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
}

// Usable while the child runs, but shows only what it has already flushed from its own buffers.
std::string ChildProcess::OutputSoFar() const {
  return m_streams->out.Contents();
}

// Call it once per child: afterwards m_pid is -1, with which wait4 would wait for any child at
// all.
ProcessResult ChildProcess::Wait() {
  int status = 0;
  rusage usage{};
  // wait4 is used rather than waitpid because it also reports the child's resource usage. A signal
  // arriving here only restarts the wait.
  while (::wait4(m_pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("wait4 failed");
    }
  }
  m_pid = -1;
  ProcessResult result;
  // An ordinary exit gives its status, 0 to 255, and death by a signal the negated number:
  // SIGTERM, 15, gives -15. The two cannot be confused.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  result.maxResidentKib = usage.ru_maxrss;
  result.out = m_streams->out.Contents();
  result.err = m_streams->terminal ? m_streams->terminal->Drain() : m_streams->err.Contents();
  return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& workDir,
                         ErrorStream errorStream) {
  return ChildProcess(argv, workDir, errorStream).Wait();
}

void ExpectOneLineFailure(const ProcessResult& result, const std::string& complaint) {
  EXPECT_EQ(result.exitCode, 2);
  const std::vector<std::string> lines = Lines(result.err);
  // The assertion leaves this function before lines[0] is touched; the calling test carries on.
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_TRUE(lines[0].starts_with("quorvel-render: ")) << lines[0];
  EXPECT_NE(lines[0].find(complaint), std::string::npos) << lines[0];
}

fs::path RendererPath() {
  return QUORVEL_RENDER_EXE;
}

ProcessResult RunRenderer(const std::vector<std::string>& arguments, const fs::path& workDir,
                          ErrorStream errorStream) {
  std::vector<std::string> argv{RendererPath().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, workDir, errorStream);
}

// Takes processors from those this process may use, since a container may not offer number 0. With
// 2, 3 and 5 allowed, a count of 2 gives "2,3"; a count above 3 gives all three.
std::vector<std::string> PinnedToCpus(int count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    throw std::runtime_error("cannot read this process's processors");
  }
  std::string list;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      list += (list.empty() ? "" : ",") + std::to_string(cpu);
      ++taken;
    }
  }
  return {QUORVEL_TASKSET_EXE, "-c", list};
}

// taskset sets the affinity and then executes the rest of the line, so the result is the
// renderer's own.
ProcessResult RunRendererOnCpus(int count, const std::vector<std::string>& arguments,
                                const fs::path& workDir) {
  std::vector<std::string> argv = PinnedToCpus(count);
  argv.push_back(RendererPath().string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, workDir);
}

// Must be called inside a running test, whose name makes the path. A second call in the same test
// empties the folder again, which tests that loop over cases rely on.
fs::path FreshTestDir() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = SafeName(std::string(test->test_suite_name()) + "." + test->name());
  const fs::path folder = fs::path(QUORVEL_TEST_OUTPUT_DIR) / "scratch" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// A last line counts with or without its newline: "a\nb" and "a\nb\n" both give two lines, and
// empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    lines.push_back(line);
  }
  return lines;
}

// Lists the folder's own entries without descending. The set makes comparisons independent of the
// order in which the directory is read.
std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void SavePng(const fs::path& path, const render::RgbImage& image) {
  render::AtomicFile file(path);
  render::WritePng(file.Stream(), image.View(), path);
  file.Commit();
}

render::RgbImage BlackImage(glow::Size size) {
  // The vector fills its pixels with zero, which is black. The cast comes before the
  // multiplication so that the product is not computed in int.
  return {size, std::vector<glow::Pixel>(static_cast<std::size_t>(size.width) * size.height)};
}

glow::Pixel& PixelAt(render::RgbImage& image, int x, int y) {
  // at() throws beyond the last pixel, but an x past the row's end lands in the next row: in a
  // picture 10 wide, (10, 0) is (0, 1).
  return image.pixels.at(static_cast<std::size_t>(y) * image.size.width + x);
}

glow::Pixel PixelAt(const render::RgbImage& image, int x, int y) {
  return image.pixels.at(static_cast<std::size_t>(y) * image.size.width + x);
}

bool IsAllBlack(const render::RgbImage& image) {
  return std::all_of(image.pixels.begin(), image.pixels.end(),
                     [](glow::Pixel pixel) { return pixel == glow::PIXEL_BLACK; });
}

std::vector<render::RgbImage> DecodeVideoFrames(const fs::path& video, glow::Size size) {
  // The raw file lies beside the video and is removed once read, so that it does not show up in a
  // test's list of files.
  const fs::path raw = video.parent_path() / (video.filename().string() + ".rgb");
  const ProcessResult result = RunProcess(
      {QUORVEL_FFMPEG_EXE, "-v", "error", "-y", "-i", video.string(), "-sws_flags",
       "bicubic+full_chroma_int+accurate_rnd", "-pix_fmt", "rgb24", "-f", "rawvideo", raw.string()},
      video.parent_path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string bytes = ReadBytes(raw);
  fs::remove(raw);
  // Three bytes a pixel with no header or padding: 192x108 takes 62208 bytes a frame.
  const std::size_t frameBytes = 3 * static_cast<std::size_t>(size.width) * size.height;
  EXPECT_EQ(bytes.size() % frameBytes, 0u)
      << "not whole frames of " << size.width << "x" << size.height;
  std::vector<render::RgbImage> frames;
  // An incomplete frame at the end has already been reported above and is left out here.
  for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
    render::RgbImage frame = BlackImage(size);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
      const auto byte = [&](std::size_t k) {
        return static_cast<std::uint8_t>(bytes[at + 3 * i + k]);
      };
      frame.pixels[i] = glow::PackRgb(byte(0), byte(1), byte(2));
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Both pictures must have the same size, and not be empty. A single pixel that differs by 30 in
// red alone gives 30 / 3 = 10.
double MeanDifference(const render::RgbImage& a, const render::RgbImage& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      sum +=
          std::abs(glow::ChannelOf(a.pixels[i], channel) - glow::ChannelOf(b.pixels[i], channel));
    }
  }
  return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

double Psnr(const render::RgbImage& expected, const render::RgbImage& actual) {
  double squares = 0;
  for (int y = 0; y < expected.size.height; ++y) {
    for (int x = 0; x < expected.size.width; ++x) {
      const glow::Pixel a = PixelAt(expected, x, y);
      const glow::Pixel b = PixelAt(actual, x, y);
      for (int channel = 0; channel < 3; ++channel) {
        const double difference = glow::ChannelOf(a, channel) - glow::ChannelOf(b, channel);
        squares += difference * difference;
      }
    }
  }
  const double samples = 3.0 * expected.size.width * expected.size.height;
  const double mean = squares / samples;
  // Identical pictures would divide by zero, so they score a fixed 99. If every channel is off by
  // 5 the mean square is 25, which gives about 34.2 dB.
  return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace render_test
