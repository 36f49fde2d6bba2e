/*
 * Derives the program's names and help path from the executable's own path, chooses the module
 * that resources load from, and runs start-up, message loop and help. The constructor attaches the
 * process's module, so the paths are ready before Main attaches the instance it is given.
 * InitInstance then searches for a satellite from the stored executable path, which must be set by
 * that time. Message boxes raised here take their text from the satellite if it has one, otherwise
 * from built-in wording.
 */
#include "win32/app.h"

#include <vector>

#include "win32/commands.h"
#include "win32/dialog.h"
#include "win32/string_ids.h"
#include "win32/strings.h"

namespace win32 {

namespace {

std::wstring ModulePath(HINSTANCE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    // A result equal to the buffer size means the path was cut off, so only a shorter one is
    // accepted; otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < buffer.size()) {
      return std::wstring(buffer.data(), length);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

App::App() {
  AttachModule(::GetModuleHandleW(nullptr));
}

App::~App() {
  SetResourceModule(m_exeModule);
}

void App::AttachModule(HINSTANCE instance) {
  m_exeModule = instance;
  SetResourceModule(m_satellite.module ? m_satellite.module.Get() : instance);
  const std::wstring path = ModulePath(instance);
  m_exePath = path;
  const std::size_t nameStart =
      path.find_last_of(L"\\/") == std::wstring::npos ? 0 : path.find_last_of(L"\\/") + 1;
  const std::size_t dot = path.find_last_of(L'.');
  // A dot counts only within the file name: in C:\my.dir\tool the dot is at 5 and the name starts
  // at 10, so the name is "tool" and the help file C:\my.dir\tool.HLP.
  const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
  m_appName = path.substr(nameStart, hasExtension ? dot - nameStart : std::wstring::npos);
  m_helpFilePath = (hasExtension ? path.substr(0, dot) : path) + L".HLP";
}

int App::Main(HINSTANCE instance) {
  AttachModule(instance);
  try {
    if (!InitInstance()) {
      // A FALSE start never enters the loop, and ExitInstance's value becomes the exit code.
      return ExitInstance();
    }
    return Run();
  } catch (...) {
    // Exceptions never leave the entry point: say so once and end.
    try {
      DoMessageBox(
          nullptr,
          LoadResourceStringOr(IDS_FRAMEWORK_ENDED_BY_ERROR, product::wide_text::ERROR_ENDED),
          MB_OK | MB_ICONSTOP);
    } catch (...) {
    }
    return -1;
  }
}

BOOL App::InitInstance() {
  UseSatellite(LoadSatellite(m_exePath, ::GetUserDefaultUILanguage(),
                             ::GetSystemDefaultUILanguage(), SatelliteContents()));
  return TRUE;
}

void App::UseSatellite(Satellite satellite) {
  // The module changes before the old satellite is freed, so nothing is left pointing into it.
  SetResourceModule(satellite.module ? satellite.module.Get() : m_exeModule);
  m_satellite = std::move(satellite);
}

int App::Run() {
  MSG message;
  BOOL got;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure, so testing for nonzero alone would
  // dispatch an unfilled message.
  while ((got = ::GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ExitInstance();
  return got == 0 ? static_cast<int>(message.wParam) : -1;
}

int App::ExitInstance() {
  return 0;
}

void App::OnHelp() {
  // The active dialog says which help context to show; the main window stands in for it.
  Dialog* dialog = Dialog::FromHandle(::GetActiveWindow());
  if (dialog == nullptr) {
    dialog = MainWindow();
  }
  // The main window is preferred as WinHelp's window even when another dialog supplies the
  // context.
  const HWND window = MainWindow() != nullptr ? MainWindow()->Handle()
                      : dialog != nullptr     ? dialog->Handle()
                                              : nullptr;
  const DWORD context = dialog != nullptr ? dialog->HelpContext() : 0;
  if (!CallWinHelp(window, m_helpFilePath, HELP_CONTEXT, context)) {
    DoMessageBox(window, LoadResourceStringOr(IDS_FRAMEWORK_HELP_FAILED, HELP_FAILED_TEXT),
                 MB_OK | MB_ICONEXCLAMATION);
  }
}

int App::DoMessageBox(HWND owner, const std::wstring& text, UINT type) {
  return ::MessageBoxW(owner, text.c_str(), m_appName.c_str(), type);
}

void App::ReportFailedStart() {
  // Widens the name one char at a time without a code page conversion, which suits ASCII only.
  const std::wstring caption(product::NAME,
                             product::NAME + std::char_traits<char>::length(product::NAME));
  const std::wstring text = LoadResourceStringOr(IDS_FRAMEWORK_RESOURCE_UNAVAILABLE,
                                                 product::wide_text::RESOURCE_UNAVAILABLE);
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

BOOL App::CallWinHelp(HWND window, const std::wstring& helpFile, UINT command, ULONG_PTR data) {
  return ::WinHelpW(window, helpFile.c_str(), command, data);
}

const MessageMap& App::ThisMessageMap() {
  static constexpr MessageMap map{nullptr, {}};
  return map;
}

}  // namespace win32
