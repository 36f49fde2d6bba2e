// CGlowApp: the application object. Its InitInstance runs the main window modally and
// returns FALSE, so that the process ends when the window closes; a main window that cannot be
// made is said in a message box, and the process ends with NO_WINDOW_EXIT_CODE.
#pragma once

#include "win32/app.h"

namespace windows {

class CGlowApp : public win32::App {
 public:
  // The settings root. Kept, never used: no key is created, read or written under it.
  static constexpr const wchar_t* SETTINGS_ROOT = L"应用程序向导生成的本地应用程序";

  // The exit status when the main window could not be made.
  static constexpr int NO_WINDOW_EXIT_CODE = 1;

  CGlowApp();
  ~CGlowApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  std::span<const win32::SatelliteResource> SatelliteContents() const override;

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  int m_exitCode = 0;
};

}  // namespace windows
