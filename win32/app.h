// The application object and what the entry point does with it. The program defines exactly one
// instance of a class derived from App as a global; its constructor registers it, and the entry
// point (entry_point.cpp) calls its InitInstance, whose result decides whether a message loop
// follows.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "product/product.h"
#include "win32/app_context.h"
#include "win32/satellite.h"
#include "win32/windows_api.h"

namespace win32 {

// The text the framework shows when help cannot be launched, unless the satellite in use has its
// own (IDS_FRAMEWORK_HELP_FAILED).
inline constexpr const wchar_t* HELP_FAILED_TEXT = product::wide_text::HELP_FAILED;

class App : public AppContext {
 public:
  App();
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The one application object of the process, or null before it is constructed.
  static App* Current() { return static_cast<App*>(AppContext::Current()); }

  // What the entry point runs: InitInstance, then the message loop if it returned TRUE, then
  // ExitInstance. Returns the process's exit code. The show command is not taken: the program's
  // windows are dialogs, shown as their templates say.
  int Main(HINSTANCE instance);

  // The program's start-up. The base step looks beside the executable for a satellite in the
  // user's or the system's UI language, or the language-neutral one (satellite.h); the first
  // found that holds the framework's texts and SatelliteContents() becomes the resource module.
  // Without one the resources stay in the executable. Returns TRUE.
  virtual BOOL InitInstance();
  // The resources the program takes from a satellite, which one must hold to be used.
  virtual std::span<const SatelliteResource> SatelliteContents() const { return {}; }
  // The message loop that follows a TRUE InitInstance; returns ExitInstance's result.
  virtual int Run();
  virtual int ExitInstance();

  // Takes the program's resources from `satellite` from now on, or from the executable again
  // when it holds none; the satellite in use before is freed.
  void UseSatellite(Satellite satellite);
  // The full path of the satellite in use; empty when the resources come from the executable.
  const std::wstring& SatellitePath() const { return m_satellite.path; }

  // The executable's name without directory and extension.
  const std::wstring& AppName() const { return m_appName; }
  // The executable's full path with its extension replaced by ".HLP".
  const std::wstring& HelpFilePath() const { return m_helpFilePath; }

  // The settings root. Only remembered: nothing is created, read or written under it.
  void SetRegistryKey(std::wstring_view company) { m_registryKey = company; }
  const std::wstring& RegistryKey() const { return m_registryKey; }

  // Help for the active dialog: WinHelp with HELP_CONTEXT and the dialog's help context on the
  // help file; HELP_FAILED_TEXT when WinHelp fails.
  void OnHelp();

  // Shows a message box with the application's name as caption. Overridable so that tests can
  // watch what would be shown.
  int DoMessageBox(HWND owner, const std::wstring& text, UINT type) override;
  // Says that the program could not start, in a message box captioned with the product's name
  // (the resources, not the program's name, having failed). Overridable so that tests can watch
  // what would be shown.
  virtual void ReportFailedStart();
  // Calls WinHelp. Overridable so that tests can watch the call.
  virtual BOOL CallWinHelp(HWND window, const std::wstring& helpFile, UINT command, ULONG_PTR data);

  static const MessageMap& ThisMessageMap();
  const MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  void AttachModule(HINSTANCE instance);

  HINSTANCE m_exeModule = nullptr;
  std::wstring m_exePath;
  // Freed with the application object, after the resource module has gone back to the
  // executable.
  Satellite m_satellite;
  std::wstring m_appName;
  std::wstring m_helpFilePath;
  std::wstring m_registryKey;
};

}  // namespace win32
