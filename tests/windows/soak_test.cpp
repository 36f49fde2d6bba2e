// quorvel.exe left running: its memory stays flat, it answers window messages and its frames keep
// changing. The length comes from --soak-seconds=N (CTest runs a short soak; a long one is run by
// hand, e.g. --gtest_filter=Soak.* --soak-seconds=600).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/windows/end_to_end_options.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/window_capture.h"

namespace {

using e2e::QuorvelProcess;
using Clock = std::chrono::steady_clock;

constexpr DWORD SAMPLE_MS = 2000;
constexpr DWORD ANSWER_MS = 5000;
// The start-up settles (fonts, the first frames, the heap's first growth) before this.
constexpr auto WARM_UP = std::chrono::seconds(10);
// How far each memory figure may rise above its level after the warm-up. A frame
// allocates nothing once the canvas is made, so what remains is the system's own noise.
constexpr SIZE_T GROWTH_ALLOWED = 1024 * 1024;

// First, after the warm-up, last and highest of one memory figure, sample by sample.
struct Figures {
  SIZE_T first = 0;
  SIZE_T afterWarmUp = 0;
  SIZE_T last = 0;
  SIZE_T highest = 0;
  SIZE_T highestAfterWarmUp = 0;
  int samples = 0;
  int warmSamples = 0;

  void Add(SIZE_T value, bool warm) {
    if (samples++ == 0) {
      first = value;
    }
    if (warm) {
      if (warmSamples++ == 0) {
        afterWarmUp = value;
      }
      highestAfterWarmUp = std::max(highestAfterWarmUp, value);
    }
    last = value;
    highest = std::max(highest, value);
  }
  void Print(const char* name) const {
    std::printf(
        "[ soak     ] %s: first %zu KiB, after warm-up %zu KiB, last %zu KiB, max %zu KiB\n", name,
        first / 1024, afterWarmUp / 1024, last / 1024, highest / 1024);
  }
};

TEST(Soak, MemoryStaysFlatAndTheWindowAnswersAndAnimatesThroughout) {
  const int seconds = e2e::TheOptions().soakSeconds;
  if (seconds == 0) {
    GTEST_SKIP() << "no --soak-seconds=N given";
  }
  ASSERT_GE(std::chrono::seconds(seconds), 2 * WARM_UP) << "too short to get past the warm-up";
  QuorvelProcess quorvel;
  ASSERT_TRUE(quorvel.Started()) << "cannot start quorvel.exe";
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);

  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::seconds(seconds);
  Figures workingSet;
  Figures privateBytes;
  Figures committedPrivate;
  int samples = 0;
  int unanswered = 0;
  int unchanged = 0;
  long long slowestAnswerMs = 0;
  capture::Picture previous = capture::ClientArea(main);
  while (Clock::now() < end) {
    ::Sleep(SAMPLE_MS);
    const Clock::time_point asked = Clock::now();
    if (!e2e::Answers(main, ANSWER_MS)) {
      ++unanswered;
    }
    slowestAnswerMs = std::max<long long>(
        slowestAnswerMs,
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count());
    const capture::Picture picture = capture::ClientArea(main);
    if (picture.IsEmpty() || capture::CountDifferences(previous, picture) == 0) {
      ++unchanged;
      std::printf("[ soak     ] the picture stood still at %lld s\n",
                  static_cast<long long>(
                      std::chrono::duration_cast<std::chrono::seconds>(asked - start).count()));
    }
    previous = picture;

    PROCESS_MEMORY_COUNTERS_EX memory{};
    ASSERT_TRUE(quorvel.ReadMemory(memory)) << "the process's memory cannot be read";
    const bool warm = Clock::now() - start >= WARM_UP;
    workingSet.Add(memory.WorkingSetSize, warm);
    privateBytes.Add(memory.PrivateUsage, warm);
    committedPrivate.Add(quorvel.CommittedPrivateBytes(), warm);
    ++samples;
  }
  const auto ran = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
  std::printf(
      "[ soak     ] %lld s, %d samples every %lu ms, %d unanswered, %d unchanged, slowest "
      "answer %lld ms\n",
      static_cast<long long>(ran), samples, static_cast<unsigned long>(SAMPLE_MS), unanswered,
      unchanged, slowestAnswerMs);
  workingSet.Print("working set");
  privateBytes.Print("private bytes");
  committedPrivate.Print("committed private");

  EXPECT_EQ(unanswered, 0) << "WM_NULL was not answered within " << ANSWER_MS << " ms";
  EXPECT_EQ(unchanged, 0) << "the picture stood still between samples";
  // Wine leaves the private-bytes counter at zero; the committed private regions stand in for it.
  EXPECT_GT(workingSet.afterWarmUp, 0u);
  EXPECT_GT(committedPrivate.afterWarmUp, 0u);
  for (const auto& [name, figures] :
       {std::pair{"working set", workingSet}, std::pair{"private bytes", privateBytes},
        std::pair{"committed private", committedPrivate}}) {
    SCOPED_TRACE(name);
    EXPECT_LE(figures.highestAfterWarmUp, figures.afterWarmUp + GROWTH_ALLOWED)
        << "grew after the warm-up";
    EXPECT_LE(figures.last, figures.afterWarmUp + GROWTH_ALLOWED) << "grew after the warm-up";
  }

  ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(quorvel.WaitForExit(ANSWER_MS)) << "the process did not end when closed";
  EXPECT_EQ(quorvel.ExitCode(), 0u);
}

}  // namespace
