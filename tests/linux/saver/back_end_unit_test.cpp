// The bootstrap's choice of a back end, --overlay, and the one-overlay-a-session lock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/saver/back_end_choice.h"
#include "linux/saver/overlay_lock.h"
#include "linux/saver/saver_error.h"
#include "linux/saver/saver_options.h"

namespace saver {
namespace {

// A null pointer here stands for a variable that is not set, while "" is one that is set but
// empty. The table tests both forms for both variables.
struct ChoiceCase {
  const char* name;
  std::vector<std::string_view> arguments;
  const char* waylandDisplay;
  const char* xscreensaverWindow;
  BackEnd expected;
};

// Each row runs through the real command-line parser before the choice is made, so a change in how
// options are parsed can fail this test too. An empty variable counts as unset: "" for
// WAYLAND_DISPLAY gives X11, and "" for XSCREENSAVER_WINDOW leaves Wayland chosen.
TEST(BackEndChoice, WaylandUnlessX11IsAskedForExplicitly) {
  const ChoiceCase cases[] = {
      {"no Wayland", {"--root"}, nullptr, nullptr, BackEnd::X11},
      {"empty WAYLAND_DISPLAY", {"--root"}, "", nullptr, BackEnd::X11},
      {"root on Wayland", {"--root"}, "wayland-1", nullptr, BackEnd::Wayland},
      {"window on Wayland", {}, "wayland-0", nullptr, BackEnd::Wayland},
      {"overlay on Wayland", {"--overlay"}, "wayland-0", nullptr, BackEnd::Wayland},
      {"XScreenSaver's window", {"--root"}, "wayland-0", "0x200001", BackEnd::X11},
      {"XScreenSaver's window, own window", {}, "wayland-0", "0x200001", BackEnd::X11},
      {"empty XSCREENSAVER_WINDOW", {"--root"}, "wayland-0", "", BackEnd::Wayland},
      {"a window id", {"--window-id", "0x400003"}, "wayland-0", nullptr, BackEnd::X11},
      {"the last choice counts",
       {"--window-id", "7", "--root"},
       "wayland-0",
       nullptr,
       BackEnd::Wayland},
  };
  for (const ChoiceCase& test : cases) {
    const SaverOptions options = ParseCommandLine(test.arguments).options;
    // The row's name is streamed into the failure, since the loop makes every row fail at this
    // same line.
    EXPECT_EQ(ChooseBackEnd(options, {test.waylandDisplay, test.xscreensaverWindow}), test.expected)
        << test.name;
  }
}

// The option is given with a single dash here and with two in the table above, so both spellings
// have to parse.
TEST(BackEndChoice, TheOverlayIsRefusedWhereX11WouldDrawIt) {
  const SaverOptions overlay = ParseCommandLine(std::vector<std::string_view>{"-overlay"}).options;
  EXPECT_EQ(overlay.window, WindowChoice::Overlay);
  for (const BackEndEnvironment& environment :
       {BackEndEnvironment{nullptr, nullptr}, BackEndEnvironment{"wayland-0", "0x200001"}}) {
    // A plain try block rather than EXPECT_THROW, because the message is compared as well. An
    // exception of another type is not caught here and fails the test through the framework.
    try {
      ChooseBackEnd(overlay, environment);
      ADD_FAILURE() << "--overlay was given to the X11 back end";
    } catch (const SaverUnavailable& error) {
      EXPECT_EQ(std::string_view(error.what()), OVERLAY_NEEDS_WAYLAND);
      EXPECT_EQ(std::string_view(error.what()).find('\n'), std::string_view::npos);
    }
  }
}

TEST(OverlayLock, IsNamedAfterTheSessionsSocket) {
  EXPECT_EQ(OverlayLock::LockPath("/run/user/1000", "wayland-1"),
            "/run/user/1000/quorvel-saver-overlay-wayland-1.lock");
  EXPECT_EQ(OverlayLock::LockPath("/run/user/1000", nullptr),
            "/run/user/1000/quorvel-saver-overlay-wayland-0.lock");
  // The slashes of an absolute socket path become underscores, so "/tmp/sockets/wl" gives
  // "_tmp_sockets_wl" and the lock stays a single file directly in the runtime folder.
  EXPECT_EQ(OverlayLock::LockPath("/run/user/1000", "/tmp/sockets/wl"),
            "/run/user/1000/quorvel-saver-overlay-_tmp_sockets_wl.lock");
  // Without a runtime folder, null or empty, the path is empty. The last step of the next test
  // relies on this case still yielding a lock object.
  EXPECT_EQ(OverlayLock::LockPath(nullptr, "wayland-1"), "");
  EXPECT_EQ(OverlayLock::LockPath("", "wayland-1"), "");
}

// The lock is on an open file, so a second open file in this same process stands in for a
// second process.
TEST(OverlayLock, ASecondOverlayOfTheSessionGetsNoLockUntilTheFirstEnds) {
  // mkdtemp overwrites the six X's in place, so it needs this string's own writable buffer.
  std::string folder = (std::filesystem::temp_directory_path() / "quorvel-lock-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  {
    std::optional<OverlayLock> first = OverlayLock::Take();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(OverlayLock::Take().has_value());
    setenv("WAYLAND_DISPLAY", "wayland-8", 1);
    // The lock taken here is a temporary that ends with the statement, so it is not held during
    // the steps below.
    EXPECT_TRUE(OverlayLock::Take().has_value()) << "another session has a lock of its own";
    setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    // Ending the first lock must be enough for the next Take to succeed, with the same session
    // name set again.
    first.reset();
    EXPECT_TRUE(OverlayLock::Take().has_value());
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_TRUE(OverlayLock::Take().has_value()) << "without a runtime folder there is no lock";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace saver
