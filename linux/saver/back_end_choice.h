// Which back end draws: the bootstrap of quorvel-saver. X11 when it is asked for explicitly
// (--window-id, or XSCREENSAVER_WINDOW, which XScreenSaver sets for its hacks); else Wayland
// when WAYLAND_DISPLAY names a compositor; else X11 on DISPLAY.
#pragma once

#include <string_view>

#include "linux/saver/saver_options.h"

namespace saver {

enum class BackEnd { X11, Wayland };

// What the choice reads of the environment; null or empty is unset.
struct BackEndEnvironment {
  const char* waylandDisplay = nullptr;
  const char* xscreensaverWindow = nullptr;

  static BackEndEnvironment FromProcess();
};

inline constexpr std::string_view OVERLAY_NEEDS_WAYLAND =
    "--overlay needs a Wayland compositor with the layer shell (WAYLAND_DISPLAY); on X11, "
    "XScreenSaver runs quorvel-saver --root as its screen saver";

// Throws SaverUnavailable for --overlay where the X11 back end would have to draw it.
BackEnd ChooseBackEnd(const SaverOptions& options, const BackEndEnvironment& environment);

}  // namespace saver
