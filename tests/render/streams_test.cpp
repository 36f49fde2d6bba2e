// The real executable under the faults a shell can set up: closed and full standard streams,
// special files as outputs, FIFOs and pipes as input with a signal sent while it waits, another
// user's read-only file, and announced sizes larger than a pipe can back.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::ExpectOneLineFailure;
using render_test::FileNames;
using render_test::FreshTestDir;
using render_test::Lines;
using render_test::ProcessResult;
using render_test::ReadBytes;
using render_test::RendererPath;
using render_test::RunProcess;
using render_test::WriteBytes;
using Names = std::set<std::string>;

// Runs the renderer through the shell, so that `redirections` (e.g. ">&-") apply to it alone.
ProcessResult RunWithRedirections(const std::string& redirections,
                                  const std::vector<std::string>& arguments, const fs::path& work) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections,
                                RendererPath().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, work);
}

bool IsRoot() {
  return ::geteuid() == 0;
}

// A closed standard stream gets a stand-in that no file can take, so the PNG stays a PNG and the
// log stays JSON; what was meant for a closed standard output is a failed write, as it is for
// any careful tool, and the run ends before its work with no file left.
TEST(Streams, ClosedStandardStreamsDoNotLeakIntoFiles) {
  struct Case {
    std::string redirection;
    int status;
    std::string errorLine;  // empty: none expected
  };
  const Case cases[] = {
      {"2>&-", 0, ""},
      {"<&-", 0, ""},
      {">&-", 2, "quorvel-render: cannot write to standard output: Bad file descriptor"},
      {"<&- >&- 2>&-", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirection);
    const auto work = FreshTestDir();
    const ProcessResult result =
        RunWithRedirections(c.redirection,
                            {"--seed", "7", "--size", "32x16", "--frames", "3", "--output", "x.png",
                             "--spots-log", "x.jsonl"},
                            work);
    EXPECT_EQ(result.exitCode, c.status) << result.err;
    EXPECT_EQ(result.err, c.errorLine.empty() ? "" : c.errorLine + "\n");
    if (c.status != 0) {
      EXPECT_EQ(FileNames(work), Names{});
      continue;
    }
    EXPECT_EQ(ReadPng(work / "x.png").size, (glow::Size{32, 16}));
    for (const std::string& line : Lines(ReadBytes(work / "x.jsonl"))) {
      EXPECT_TRUE(line.starts_with("{")) << line;
    }
    EXPECT_EQ(FileNames(work), (Names{"x.jsonl", "x.png"}));
  }
}

// Nothing written is no success: help, the version, the seed line and a picture on standard
// output each fail with the system's reason when standard output is full.
TEST(Streams, StandardOutputThatTakesNothingFails) {
  const std::vector<std::vector<std::string>> commands{
      {"--help"},
      {"--version"},
      {"--seed", "7", "--size", "8x8", "--output", "x.png"},
      {"--seed", "7", "--size", "8x8", "--output", "-"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + (command.size() > 1 ? " ... " + command.back() : ""));
    const auto work = FreshTestDir();
    const ProcessResult result = RunWithRedirections(">/dev/full", command, work);
    EXPECT_EQ(result.exitCode, 2);
    // With the picture on standard output, the seed line goes to the error stream first.
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), command.back() == "-" ? 2u : 1u) << result.err;
    EXPECT_EQ(lines.back(),
              "quorvel-render: cannot write to standard output: No space left on device");
    EXPECT_EQ(FileNames(work), Names{});
  }
}

// Outputs that are device nodes (our own, made here) are written in place, never replaced; the
// full device's refusal is the one line of a failed write.
TEST(Streams, DeviceOutputsAreWrittenInPlace) {
  if (!IsRoot()) {
    GTEST_SKIP() << "making device nodes needs root";
  }
  const auto work = FreshTestDir();
  ASSERT_EQ(::mknod((work / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod((work / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string line;  // in the error output
  };
  const Case cases[] = {
      {{"--output", "null"}, 0, ""},
      {{"--output", "x.png", "--spots-log", "null"}, 0, ""},
      {{"--output", "full"}, 2, "cannot write 'full': No space left on device"},
      {{"--output", "x.png", "--spots-log", "full"},
       2,
       "cannot write 'full': No space left on device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--seed", "7", "--size", "16x16", "--frames", "40"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = render_test::RunRenderer(arguments, work);
    EXPECT_EQ(result.exitCode, c.status) << result.err;
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    struct stat status {};
    ASSERT_EQ(::stat((work / "null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    ASSERT_EQ(::stat((work / "full").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    fs::remove(work / "x.png");
    EXPECT_EQ(FileNames(work), (Names{"full", "null"}));
  }
}

// Every output written as the frames come notices a full disk within a few frames, as soon as
// its buffer is first written out, rather than after the last frame: the frames written before
// the failure are counted.
TEST(Streams, FullDeviceStopsTheRunWithinAFewFrames) {
  if (!IsRoot()) {
    GTEST_SKIP() << "making device nodes needs root";
  }
  constexpr int FRAMES = 2000;
  for (const std::vector<std::string>& output :
       std::vector<std::vector<std::string>>{{"--animation", "full.webp"},
                                             {"--animation", "full.webp", "--quality", "70"},
                                             {"--video", "full.mkv"},
                                             {"--video", "full.webm"},
                                             {"--spots-log", "full.jsonl"}}) {
    SCOPED_TRACE(output[0] + " " + output[1]);
    const auto work = FreshTestDir();
    ASSERT_EQ(::mknod((work / output[1]).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    std::vector<std::string> arguments{"--seed",        "7",        "--size",
                                       "160x120",       "--frames", std::to_string(FRAMES),
                                       "--every-frame", "--output", "f.png"};
    arguments.insert(arguments.end(), output.begin(), output.end());
    const ProcessResult result = render_test::RunRenderer(arguments, work);
    ExpectOneLineFailure(result, "cannot write '" + output[1] + "': No space left on device");
    const std::size_t framesWritten = FileNames(work).size() - 1;
    RecordProperty("frames_before_the_failure", static_cast<int>(framesWritten));
    EXPECT_LT(framesWritten, FRAMES / 10u);
  }
}

// An animated WebP's size is written into its start at the end, which a FIFO cannot take: the
// reader gets nothing and the run stops before the first frame.
TEST(Streams, AnimationIntoAFifoIsRefusedBeforeTheFirstFrame) {
  const auto work = FreshTestDir();
  const fs::path fifo = work / "a.webp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received = "not read";
  std::thread reader([&] { received = ReadBytes(fifo); });
  const ProcessResult result =
      render_test::RunRenderer({"--seed", "7", "--size", "16x16", "--frames", "5", "--output",
                                "x.png", "--animation", "a.webp"},
                               work);
  // Should the renderer never have opened the FIFO, this open lets the reader go.
  const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) {
    ::close(unblock);
  }
  reader.join();
  ExpectOneLineFailure(result,
                       "cannot write 'a.webp': an animated WebP needs a file it can go back in");
  EXPECT_EQ(received, "");
  EXPECT_EQ(FileNames(work), Names{"a.webp"});
}

// Whether the child has ended within `limit`; it is left for Wait to reap.
bool EndsWithin(render_test::ChildProcess& child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::kill(child.Pid(), 0) != 0) {
      return true;
    }
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child.Pid()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A FIFO as input blocks in open until someone writes, and in read while the writer pauses:
// SIGTERM and SIGINT end either wait, and the process dies by the signal.
TEST(Streams, SignalEndsAWaitOnAFifoInput) {
  enum class Writer { None, StallsAfterTenBytes };
  for (const Writer writer : {Writer::None, Writer::StallsAfterTenBytes}) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE((writer == Writer::None ? "blocked in open, signal " : "blocked in read, ") +
                   std::to_string(signal));
      const auto work = FreshTestDir();
      const fs::path fifo = work / "in.png";
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      int writerEnd = -1;
      if (writer == Writer::StallsAfterTenBytes) {
        // Read and write, so that opening does not wait for the renderer.
        writerEnd = ::open(fifo.c_str(), O_RDWR);
        ASSERT_GE(writerEnd, 0);
        ASSERT_EQ(::write(writerEnd, "\x89PNG\r\n\x1a\n\0\0", 10), 10);
      }
      render_test::ChildProcess child(
          {RendererPath().string(), "--input", "in.png", "--output", "o.png"}, work);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ASSERT_EQ(::kill(child.Pid(), signal), 0);
      ASSERT_TRUE(EndsWithin(child, std::chrono::seconds(5))) << "still waiting after the signal";
      const ProcessResult result = child.Wait();
      EXPECT_EQ(result.exitCode, -signal) << result.err;
      if (writerEnd >= 0) {
        ::close(writerEnd);
      }
      EXPECT_EQ(FileNames(work), Names{"in.png"});
    }
  }
}

// Through a pipe a header is checked as it is in a file: the 69 bytes announcing a 65535 x 16384
// picture are refused from their size, in a 1 GB address space that the picture would not fit.
TEST(Streams, PipedInputIsBoundedLikeAFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  const auto work = FreshTestDir();
  const fs::path header =
      fs::path(QUORVEL_SOURCE_DIR) / "fuzz/corpus/png_input/header_announces_65535x16384.png";
  const ProcessResult result = RunProcess(
      {"/bin/sh", "-c", "ulimit -v 1000000 && cat \"$1\" | exec \"$0\" --input /dev/stdin",
       RendererPath().string(), header.string()},
      work);
  ExpectOneLineFailure(result,
                       "the file is too short for the 65535x16384 picture its header announces");
  EXPECT_EQ(FileNames(work), Names{});
}

// An existing file its user may not write is refused as cp refuses it (run as nobody where the
// tests run as root, whom no mode stops).
TEST(Streams, ReadOnlyFileIsRefusedAsCpRefusesIt) {
  const auto work = FreshTestDir();
  // Run as nobody where we are root, so that the file's mode counts.
  std::vector<std::string> asUser;
  if (IsRoot()) {
    asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    ASSERT_EQ(::chmod(work.c_str(), 01777), 0);
  }
  WriteBytes(work / "source", "bytes");
  ASSERT_EQ(::chmod((work / "source").c_str(), 0644), 0);
  for (const std::string name : {"by-cp", "by-renderer"}) {
    WriteBytes(work / name, "kept");
    ASSERT_EQ(::chmod((work / name).c_str(), 0444), 0);
    if (IsRoot()) {
      ASSERT_EQ(::chown((work / name).c_str(), 0, 0), 0);
    }
  }
  std::vector<std::string> cp = asUser;
  cp.insert(cp.end(), {"/bin/cp", "source", "by-cp"});
  // A copy of the renderer, run from the folder itself: nobody may not be allowed to walk the
  // path to the build tree.
  fs::copy_file(RendererPath(), work / "quorvel-render");
  std::vector<std::string> renderer = asUser;
  renderer.insert(renderer.end(), {"./quorvel-render", "--size", "8x8", "--output", "by-renderer"});
  const ProcessResult cpResult = RunProcess(cp, work);
  const ProcessResult ours = RunProcess(renderer, work);
  ASSERT_NE(cpResult.exitCode, 0) << "cp wrote a read-only file: " << cpResult.err;
  ExpectOneLineFailure(ours, "cannot write 'by-renderer': Permission denied");
  EXPECT_EQ(ReadBytes(work / "by-renderer"), "kept");
}

}  // namespace
}  // namespace render
