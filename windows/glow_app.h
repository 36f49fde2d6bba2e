// CGlowApp: the application object. Its InitInstance runs the main window modally and
// returns FALSE, so that the process ends when the window closes.
#pragma once

#include "win32/app.h"

namespace windows {

class CGlowApp : public win32::App {
 public:
  // The settings root. Kept, never used: no key is created, read or written under it.
  static constexpr const wchar_t* SETTINGS_ROOT = L"应用程序向导生成的本地应用程序";

  CGlowApp();
  ~CGlowApp() override;

  BOOL InitInstance() override;

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }
};

}  // namespace windows
