/*
 * Picks X11 or Wayland from the parsed options and two environment values, then refuses an overlay
 * that would land on X11.
 */
#include "linux/saver/back_end_choice.h"

#include <cstdlib>
#include <string>

#include "linux/saver/saver_error.h"

namespace saver {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

BackEndEnvironment BackEndEnvironment::FromProcess() {
  return {std::getenv("WAYLAND_DISPLAY"), std::getenv("XSCREENSAVER_WINDOW")};
}

BackEnd ChooseBackEnd(const SaverOptions& options, const BackEndEnvironment& environment) {
  // Either sign wins over WAYLAND_DISPLAY: GivenId with wayland-0 set still gives X11.
  const bool x11Asked =
      options.window == WindowChoice::GivenId || IsSet(environment.xscreensaverWindow);
  const BackEnd chosen =
      !x11Asked && IsSet(environment.waylandDisplay) ? BackEnd::Wayland : BackEnd::X11;
  // Tested on the result, so --overlay with XSCREENSAVER_WINDOW set throws even under Wayland.
  if (chosen == BackEnd::X11 && options.window == WindowChoice::Overlay) {
    throw SaverUnavailable(std::string(OVERLAY_NEEDS_WAYLAND));
  }
  return chosen;
}

}  // namespace saver
