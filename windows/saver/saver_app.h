// CSaverApp: the application object of quorvel.scr. Its InitInstance reads the command line
// Windows gives a screen saver and runs the settings (the About box), the full-screen saver or
// the preview; input it cannot use ends the program at once, without a window, with status 2.
#pragma once

#include <memory>

#include "win32/app.h"
#include "win32/kernel_handle.h"
#include "windows/saver/saver_window.h"

namespace windows {

class CSaverApp : public win32::App {
 public:
  // The exit status for refused input.
  static constexpr int BAD_INPUT_EXIT_CODE = 2;
  // The exit status when a window or picture could not be made.
  static constexpr int NO_RESOURCES_EXIT_CODE = 1;
  // Names the running full-screen saver in this session: a second one that finds it ends.
  static constexpr const wchar_t* RUNNING_MUTEX_NAME = L"Local\\Quorvel.ScreenSaver.Running";

  CSaverApp();
  ~CSaverApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  std::span<const win32::SatelliteResource> SatelliteContents() const override;

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  BOOL Refuse(const std::wstring& why);
  BOOL RunFullScreen();

  int m_exitCode = 0;
  win32::KernelHandle m_runningMutex;
  std::unique_ptr<CSaverWindow> m_window;
};

}  // namespace windows
