// What the framework's dialogs need of the application they run in, without knowing its class:
// the module that holds the resources, the main window, the message box, and the commands no
// dialog takes (through the message map). The application object (app.h) is its one
// implementation; dialogs include only this header, so the dialog and the application do not
// include each other.
#pragma once

#include <string>

#include "win32/message_map.h"
#include "win32/windows_api.h"

namespace win32 {

class Dialog;

class AppContext : public MessageTarget {
 public:
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The application object of the process, or null before it is constructed and once it is gone.
  static AppContext* Current();

  HINSTANCE ResourceModule() const { return m_resourceModule; }

  // The main window: the dialog that F1's command goes to. Cleared when that window is
  // destroyed, and by whoever ran it once it is gone.
  Dialog* MainWindow() const { return m_mainWindow; }
  void SetMainWindow(Dialog* window) { m_mainWindow = window; }

  // Shows a message box with the application's name as caption.
  virtual int DoMessageBox(HWND owner, const std::wstring& text, UINT type) = 0;

 protected:
  void SetResourceModule(HINSTANCE module) { m_resourceModule = module; }

 private:
  // Only the application object is one; its constructor registers it as the current one.
  friend class App;
  AppContext();
  ~AppContext() override;

  HINSTANCE m_resourceModule = nullptr;
  Dialog* m_mainWindow = nullptr;
};

// The module the program's resources come from: the application's, or the executable's when
// there is no application object.
HINSTANCE ResourceModule();

}  // namespace win32
