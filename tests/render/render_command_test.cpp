// The command in-process, where a test can play the part of the process around it.
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/render_command.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

bool AlwaysStop() {
  return true;
}

TEST(RenderCommand, StopRequestedBeforeAFrameEndsTheRunWithNoFileLeft) {
  const auto folder = render_test::FreshTestDir();
  const std::string output = (folder / "out.png").string();
  const std::string log = (folder / "spots.jsonl").string();
  const std::vector<std::string_view> arguments{"--size",   "16x16", "--frames",    "5",
                                                "--output", output,  "--spots-log", log};
  std::ostringstream out;
  std::ostringstream err;
  CommandEnvironment environment;
  environment.stopRequested = AlwaysStop;
  EXPECT_EQ(RunRenderCommand(arguments, out, err, environment), EXIT_STATUS_FAILURE);
  EXPECT_EQ(err.str(), "quorvel-render: interrupted before frame 1 of 5\n");
  EXPECT_EQ(render_test::FileNames(folder), std::set<std::string>{});
}

// A stop that comes after the last frame, while the encoders finish, still leaves every old file
// as it was: the point of no return is the first file put in place.
int g_stopPolls = 0;
bool StopAfterTheFrames() {
  return ++g_stopPolls > 3;
}
bool g_commitStarted = false;
void NoteCommit() {
  g_commitStarted = true;
}

TEST(RenderCommand, StopRequestedAfterTheLastFrameKeepsEveryOldFile) {
  const auto folder = render_test::FreshTestDir();
  const std::vector<std::string> names{"out.png", "spots.jsonl", "v.mkv", "a.webp"};
  for (const std::string& name : names) {
    render_test::WriteBytes(folder / name, "OLD\n");
  }
  const std::string output = (folder / "out.png").string();
  const std::string log = (folder / "spots.jsonl").string();
  const std::string video = (folder / "v.mkv").string();
  const std::string animation = (folder / "a.webp").string();
  const std::vector<std::string_view> arguments{"--size",   "16x16", "--frames",    "3",
                                                "--output", output,  "--spots-log", log,
                                                "--video",  video,   "--animation", animation};
  std::ostringstream out;
  std::ostringstream err;
  CommandEnvironment environment;
  g_stopPolls = 0;
  g_commitStarted = false;
  environment.stopRequested = StopAfterTheFrames;
  environment.commitStarted = NoteCommit;
  EXPECT_EQ(RunRenderCommand(arguments, out, err, environment), EXIT_STATUS_FAILURE);
  EXPECT_EQ(err.str(), "quorvel-render: interrupted before the files were put in place\n");
  EXPECT_EQ(g_stopPolls, 4) << "polled before each frame and once before the commit";
  EXPECT_FALSE(g_commitStarted);
  EXPECT_EQ(render_test::FileNames(folder), std::set<std::string>(names.begin(), names.end()));
  for (const std::string& name : names) {
    EXPECT_EQ(render_test::ReadBytes(folder / name), "OLD\n") << name;
  }
}

// Engine allocation functions for fault injection. The counting ones refuse by the order in which
// blocks are asked for.
enum class Refusal { FromIndexOn, OnlyIndex };
Refusal g_refusal = Refusal::FromIndexOn;
int g_refusedIndex = 0;
int g_allocationsAsked = 0;
void* RefuseByIndex(std::size_t bytes) {
  const int index = g_allocationsAsked++;
  const bool refused =
      g_refusal == Refusal::FromIndexOn ? index >= g_refusedIndex : index == g_refusedIndex;
  return refused ? nullptr : glow::AllocateAligned(bytes);
}
void* RefuseEverything(std::size_t) {
  return nullptr;
}
// The canvas-sized surfaces are granted, the glow pass's few rows are not.
void* RefuseSmallBlocks(std::size_t bytes) {
  return bytes < 64 * 48 * sizeof(glow::Pixel) ? nullptr : glow::AllocateAligned(bytes);
}

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

CommandRun RunWithAllocator(const std::vector<std::string_view>& arguments,
                            glow::AllocateFn allocate) {
  g_allocationsAsked = 0;
  CommandEnvironment environment;
  environment.allocate = allocate;
  std::ostringstream out;
  std::ostringstream err;
  CommandRun run;
  run.status = RunRenderCommand(arguments, out, err, environment);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class RefusedAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = render_test::FreshTestDir();
    m_output = (m_folder / "out.png").string();
    m_log = (m_folder / "spots.jsonl").string();
    m_arguments = {"--size",   "64x48",  "--frames",      "3",           "--seed", "5",
                   "--output", m_output, "--every-frame", "--spots-log", m_log};
  }

  void ExpectOneLineAndNoFile(const CommandRun& run, const std::string& line) {
    EXPECT_EQ(run.status, EXIT_STATUS_FAILURE);
    EXPECT_EQ(run.err, line);
    EXPECT_EQ(render_test::FileNames(m_folder), std::set<std::string>{});
  }

  render_test::fs::path m_folder;
  std::string m_output;
  std::string m_log;
  std::vector<std::string_view> m_arguments;
};

constexpr const char* CANVAS_TOO_LARGE =
    "quorvel-render: a canvas of 64x48 pixels is too large to allocate\n";

TEST_F(RefusedAllocation, NoPixelMemoryIsReportedAsACanvasTooLarge) {
  ExpectOneLineAndNoFile(RunWithAllocator(m_arguments, RefuseEverything), CANVAS_TOO_LARGE);
}

TEST_F(RefusedAllocation, NoMemoryForTheGlowPassIsReportedWithItsFrame) {
  ExpectOneLineAndNoFile(RunWithAllocator(m_arguments, RefuseSmallBlocks),
                         "quorvel-render: out of memory for the glow pass in frame 1\n");
}

// Every engine allocation of a run is refused in turn, alone and together with all that follow:
// the run either ends with one line, exit status 2 and no file, or, when the engine could ask
// again for what it was refused, writes exactly what an unhindered run writes.
TEST_F(RefusedAllocation, EachRefusedBlockFailsCleanlyOrIsRecovered) {
  g_refusal = Refusal::OnlyIndex;
  g_refusedIndex = -1;
  const CommandRun unhindered = RunWithAllocator(m_arguments, RefuseByIndex);
  ASSERT_EQ(unhindered.status, EXIT_STATUS_SUCCESS) << unhindered.err;
  const int blocksOfARun = g_allocationsAsked;
  ASSERT_GE(blocksOfARun, 4) << "canvas, frame image, the glow's rows and the picture";
  const std::set<std::string> filesOfARun = render_test::FileNames(m_folder);
  const std::string pictureOfARun = render_test::ReadBytes(m_output);
  render_test::fs::remove_all(m_folder);
  render_test::fs::create_directories(m_folder);

  int failed = 0;
  int recovered = 0;
  for (const Refusal refusal : {Refusal::FromIndexOn, Refusal::OnlyIndex}) {
    for (int index = 0; index < blocksOfARun; ++index) {
      SCOPED_TRACE("refused from block " + std::to_string(index) +
                   (refusal == Refusal::OnlyIndex ? " alone" : " on"));
      g_refusal = refusal;
      g_refusedIndex = index;
      const CommandRun run = RunWithAllocator(m_arguments, RefuseByIndex);
      if (run.status == EXIT_STATUS_SUCCESS) {
        ++recovered;
        EXPECT_EQ(run.out, unhindered.out);
        EXPECT_EQ(render_test::FileNames(m_folder), filesOfARun);
        EXPECT_EQ(render_test::ReadBytes(m_output), pictureOfARun);
        render_test::fs::remove_all(m_folder);
        render_test::fs::create_directories(m_folder);
      } else {
        ++failed;
        ExpectOneLineAndNoFile(run, CANVAS_TOO_LARGE);
      }
    }
  }
  // The surfaces cannot do without their memory; the glow's rows are asked for again.
  EXPECT_GT(failed, 0);
  EXPECT_GT(recovered, 0);
}

}  // namespace
}  // namespace render
