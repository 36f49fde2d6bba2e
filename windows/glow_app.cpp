#include "windows/glow_app.h"

#include <commctrl.h>

#include "win32/commands.h"
#include "windows/glow_dialog.h"
#include "windows/satellite_contents.h"

namespace windows {

CGlowApp::CGlowApp() = default;

CGlowApp::~CGlowApp() = default;

const win32::MessageMap& CGlowApp::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnCommand<win32::ID_HELP, &win32::App::OnHelp>(),
  };
  static const win32::MessageMap map{&win32::App::ThisMessageMap(), entries};
  return map;
}

BOOL CGlowApp::InitInstance() {
  ::InitCommonControls();
  win32::App::InitInstance();
  SetRegistryKey(SETTINGS_ROOT);

  {
    CGlowDialog dialog;
    SetMainWindow(&dialog);
    if (dialog.DoModal() == -1) {
      ReportFailedStart();
      m_exitCode = NO_WINDOW_EXIT_CODE;
    }
    // The window is gone (its destruction cleared the reference already, unless it was never
    // made): nothing may reach the dialog object through the application any more.
    SetMainWindow(nullptr);
  }
  // FALSE: no message loop follows; the process ends.
  return FALSE;
}

int CGlowApp::ExitInstance() {
  win32::App::ExitInstance();
  return m_exitCode;
}

std::span<const win32::SatelliteResource> CGlowApp::SatelliteContents() const {
  return SATELLITE_CONTENTS;
}

}  // namespace windows
