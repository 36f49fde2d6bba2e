// quorvel.exe under storms of messages from outside: timers it did not set, paints with nothing
// to paint, system commands it does not know, minimizing and restoring, the About box opened and
// closed over and over. After each storm it must still animate, answer and end cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/windows/quorvel_process.h"
#include "tests/windows/window_capture.h"
#include "windows/glow_dialog.h"

namespace {

using e2e::QuorvelProcess;

constexpr const wchar_t* ABOUT_CAPTION = L"关于 Quorvel";
constexpr WPARAM ABOUT_COMMAND = 0x0010;
constexpr DWORD ANSWER_MS = 5000;
constexpr DWORD FRAMES_MS = 400;  // four frames

// Prints how long a storm took and how many messages it sent, for the record.
class StormClock {
 public:
  explicit StormClock(const char* name) : m_name(name) {}
  ~StormClock() {
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    std::printf("[ storm    ] %s: %zu messages, %zu cycles, %lld ms\n", m_name, messages, cycles,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  }
  StormClock(const StormClock&) = delete;
  StormClock& operator=(const StormClock&) = delete;

  std::size_t messages = 0;
  std::size_t cycles = 0;

 private:
  const char* m_name;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class MessageStorm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_quorvel.Started()) << "cannot start quorvel.exe";
    m_main = m_quorvel.MainWindow();
    ASSERT_NE(m_main, nullptr) << "no window captioned Quorvel";
    ::GetWindowRect(m_main, &m_place);
  }

  // The window is where it was, shown and not minimized, with no About box: what a storm of
  // messages it ignores must leave.
  void ExpectUntouched() const {
    ASSERT_TRUE(::IsWindow(m_main)) << "the main window is gone";
    EXPECT_TRUE(::IsWindowVisible(m_main));
    EXPECT_FALSE(::IsIconic(m_main));
    EXPECT_TRUE(::IsWindowEnabled(m_main));
    RECT place{};
    ::GetWindowRect(m_main, &place);
    EXPECT_TRUE(::EqualRect(&place, &m_place)) << "the window moved or changed size";
    EXPECT_TRUE(m_quorvel.Windows(ABOUT_CAPTION).empty()) << "an About box is open";
  }

  // Still answering and animating; then it closes and the process ends with status 0.
  void ExpectAnimatesAnswersAndEndsCleanly() const {
    EXPECT_TRUE(e2e::Answers(m_main, ANSWER_MS)) << "the window does not answer";
    EXPECT_TRUE(capture::ClientAreaChanges(m_main, FRAMES_MS)) << "the animation stopped";
    ::PostMessageW(m_main, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(m_quorvel.WaitForExit(ANSWER_MS)) << "the process did not end when closed";
    EXPECT_EQ(m_quorvel.ExitCode(), 0u);
    EXPECT_FALSE(::IsWindow(m_main));
  }

  QuorvelProcess m_quorvel;
  HWND m_main = nullptr;
  RECT m_place{};
};

TEST_F(MessageStorm, TimersOfAnyIdentifierOnlyAskForRepaints) {
  std::mt19937_64 random(20261215);
  std::vector<UINT_PTR> ids = {windows::CGlowDialog::FRAME_TIMER_ID,
                               1,
                               2,
                               0x7FFF,
                               0xFFFF,
                               0x10000,
                               0x7FFFFFFF,
                               0xFFFFFFFF,
                               std::numeric_limits<UINT_PTR>::max() / 2,
                               std::numeric_limits<UINT_PTR>::max()};
  for (int i = 0; i < 90; ++i) {
    ids.push_back(static_cast<UINT_PTR>(random()));
  }
  StormClock clock("WM_TIMER");
  constexpr int ROUNDS = 20;
  for (int round = 0; round < ROUNDS; ++round) {
    for (const UINT_PTR id : ids) {
      // No timer procedure (lParam 0): the message goes to the window procedure.
      ASSERT_TRUE(::PostMessageW(m_main, WM_TIMER, id, 0));
      DWORD_PTR result = 0;
      ASSERT_NE(
          ::SendMessageTimeoutW(m_main, WM_TIMER, id, 0, SMTO_ABORTIFHUNG, ANSWER_MS, &result), 0)
          << "timer " << id << " was not answered";
      clock.messages += 2;
    }
    ++clock.cycles;
  }
  ExpectUntouched();
  ExpectAnimatesAnswersAndEndsCleanly();
}

TEST_F(MessageStorm, PaintsWithNothingInvalidLeaveItAnimatingAndAnswering) {
  StormClock clock("WM_PAINT");
  constexpr int PAINTS = 1000;
  for (int i = 0; i < PAINTS; ++i) {
    ::ValidateRect(m_main, nullptr);
    DWORD_PTR result = 0;
    ASSERT_NE(::SendMessageTimeoutW(m_main, WM_PAINT, 0, 0, SMTO_ABORTIFHUNG, ANSWER_MS, &result),
              0)
        << "paint " << i << " was not answered";
    ++clock.messages;
    if (i % 20 == 0) {
      ASSERT_TRUE(::PostMessageW(m_main, WM_PAINT, 0, 0));
      ++clock.messages;
    }
  }
  clock.cycles = PAINTS;
  ExpectUntouched();
  ExpectAnimatesAnswersAndEndsCleanly();
}

TEST_F(MessageStorm, UnknownSystemCommandsOpenNothingAndLeaveTheWindowAlone) {
  // Every command between the About command's block and the system's own (SC_SIZE and up).
  constexpr WPARAM FIRST = 0x0020;
  constexpr WPARAM LAST = 0xEFFF;
  constexpr WPARAM BATCH = 0x1000;
  StormClock clock("WM_SYSCOMMAND");
  for (WPARAM start = FIRST; start <= LAST; start += BATCH) {
    const WPARAM end = start + BATCH - 1 < LAST ? start + BATCH - 1 : LAST;
    for (WPARAM command = start; command <= end; ++command) {
      ASSERT_TRUE(::PostMessageW(m_main, WM_SYSCOMMAND, command, 0)) << std::hex << command;
      ++clock.messages;
    }
    // Posted messages are handled in order: once the About command posted after the batch has
    // opened its box, every command in the batch has been handled.
    ASSERT_TRUE(::PostMessageW(m_main, WM_SYSCOMMAND, ABOUT_COMMAND, 0));
    const HWND about = m_quorvel.WaitForWindow(ABOUT_CAPTION, m_main, 20000);
    ASSERT_NE(about, nullptr) << "the batch from " << std::hex << start << " was not handled";
    EXPECT_EQ(m_quorvel.Windows(ABOUT_CAPTION).size(), 1u) << "from " << std::hex << start;
    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(e2e::WaitUntilGone(about, ANSWER_MS));
    ++clock.cycles;
    ExpectUntouched();
  }
  ExpectAnimatesAnswersAndEndsCleanly();
}

TEST_F(MessageStorm, MinimizedAndRestoredFromOutsideItComesBackEachTime) {
  StormClock clock("ShowWindow");
  constexpr int CYCLES = 100;
  for (int i = 0; i < CYCLES; ++i) {
    // The window has no minimize box: only another program can minimize it.
    ::ShowWindow(m_main, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(m_main)) << "cycle " << i;
    ::ShowWindow(m_main, SW_RESTORE);
    ASSERT_FALSE(::IsIconic(m_main)) << "cycle " << i;
    ASSERT_TRUE(e2e::Answers(m_main, ANSWER_MS)) << "cycle " << i;
    clock.messages += 3;
    ++clock.cycles;
  }
  ExpectUntouched();
  ExpectAnimatesAnswersAndEndsCleanly();
}

TEST_F(MessageStorm, AboutBoxOpenedAndClosedOverAndOverIsOnlyEverOne) {
  StormClock clock("About box");
  constexpr int CYCLES = 100;
  for (int i = 0; i < CYCLES; ++i) {
    // Posted: the command runs the About box's modal loop before it returns.
    ASSERT_TRUE(::PostMessageW(m_main, WM_SYSCOMMAND, ABOUT_COMMAND, 0));
    const HWND about = m_quorvel.WaitForWindow(ABOUT_CAPTION, m_main, ANSWER_MS);
    ASSERT_NE(about, nullptr) << "cycle " << i;
    EXPECT_EQ(m_quorvel.Windows(ABOUT_CAPTION).size(), 1u) << "cycle " << i;
    EXPECT_FALSE(::IsWindowEnabled(m_main)) << "cycle " << i;
    // Alternately the OK button's command and Esc.
    if (i % 2 == 0) {
      ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    } else {
      ::PostMessageW(about, WM_KEYDOWN, VK_ESCAPE, 1);
      ::PostMessageW(about, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
    }
    ASSERT_TRUE(e2e::WaitUntilGone(about, ANSWER_MS)) << "cycle " << i;
    clock.messages += i % 2 == 0 ? 2 : 3;
    ++clock.cycles;
  }
  ExpectUntouched();
  ExpectAnimatesAnswersAndEndsCleanly();
}

TEST_F(MessageStorm, AboutCommandsPostedInABurstOpenOneBoxAtATime) {
  StormClock clock("About burst");
  constexpr int BURST = 5;
  for (int i = 0; i < BURST; ++i) {
    ASSERT_TRUE(::PostMessageW(m_main, WM_SYSCOMMAND, ABOUT_COMMAND, 0));
    ++clock.messages;
  }
  // However many commands were queued, no second box opens over the first.
  const HWND about = m_quorvel.WaitForWindow(ABOUT_CAPTION, m_main, ANSWER_MS);
  ASSERT_NE(about, nullptr);
  ::Sleep(FRAMES_MS);
  EXPECT_EQ(m_quorvel.Windows(ABOUT_CAPTION).size(), 1u);
  for (int closed = 0; closed < BURST; ++closed) {
    const std::vector<HWND> boxes = m_quorvel.Windows(ABOUT_CAPTION);
    if (boxes.empty()) {
      break;
    }
    EXPECT_EQ(boxes.size(), 1u);
    ::PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
    e2e::WaitUntilGone(boxes.front(), ANSWER_MS);
    ++clock.cycles;
    ::Sleep(FRAMES_MS);
  }
  ExpectUntouched();
  ExpectAnimatesAnswersAndEndsCleanly();
}

}  // namespace
