#include "windows/saver/saver_app.h"

#include <commctrl.h>

#include "win32/commands.h"
#include "windows/about_dialog.h"
#include "windows/satellite_contents.h"
#include "windows/saver/saver_command_line.h"

namespace windows {

namespace {

// One line on the standard error stream, when the program was given one (a console or a
// redirection); a GUI program started from the shell has none and stays silent.
void ReportToStandardError(const std::wstring& line) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::wstring text = L"quorvel.scr: " + line + L"\n";
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
  DWORD written = 0;
  ::WriteFile(error, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

CSaverApp::CSaverApp() = default;

CSaverApp::~CSaverApp() = default;

const win32::MessageMap& CSaverApp::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnCommand<win32::ID_HELP, &win32::App::OnHelp>(),
  };
  static const win32::MessageMap map{&win32::App::ThisMessageMap(), entries};
  return map;
}

BOOL CSaverApp::InitInstance() {
  // Input it cannot use is refused before anything else is loaded or made.
  const SaverParse parse = ParseSaverCommandLine(::GetCommandLineW());
  if (!parse.command) {
    return Refuse(parse.error);
  }
  ::InitCommonControls();
  win32::App::InitInstance();

  // A window handle from the command line is only a number: it is used only if it names a
  // window now.
  HWND given = nullptr;
  if (parse.command->window) {
    given = reinterpret_cast<HWND>(*parse.command->window);
    if (!::IsWindow(given)) {
      return Refuse(std::to_wstring(*parse.command->window) + L" is not a window");
    }
  }

  switch (parse.command->mode) {
    case SaverMode::Settings: {
      // Quorvel has nothing to set: the settings are the About box.
      CAboutDialog about;
      about.SetOwnerWindow(given);
      if (about.DoModal() == -1) {
        ReportFailedStart();
        m_exitCode = NO_RESOURCES_EXIT_CODE;
      }
      return FALSE;
    }
    case SaverMode::FullScreen:
      return RunFullScreen();
    case SaverMode::Preview: {
      auto preview = std::make_unique<CPreviewWindow>();
      if (!preview->Start(given)) {
        m_exitCode = NO_RESOURCES_EXIT_CODE;
        return FALSE;
      }
      m_window = std::move(preview);
      return TRUE;
    }
  }
  return FALSE;
}

std::span<const win32::SatelliteResource> CSaverApp::SatelliteContents() const {
  return SATELLITE_CONTENTS;
}

BOOL CSaverApp::RunFullScreen() {
  // A named mutex, not a window search: whoever holds the name can at most keep the saver from
  // starting; nothing of theirs is ever read, sent to or acted on.
  m_runningMutex = win32::KernelHandle(::CreateMutexW(nullptr, FALSE, RUNNING_MUTEX_NAME));
  if (m_runningMutex && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    return FALSE;  // one is running: this one ends at once
  }
  auto fullScreen = std::make_unique<CFullScreenWindow>();
  if (!fullScreen->Start()) {
    m_exitCode = NO_RESOURCES_EXIT_CODE;
    return FALSE;
  }
  m_window = std::move(fullScreen);
  return TRUE;
}

BOOL CSaverApp::Refuse(const std::wstring& why) {
  ReportToStandardError(why);
  m_exitCode = BAD_INPUT_EXIT_CODE;
  return FALSE;
}

int CSaverApp::ExitInstance() {
  m_window.reset();
  return m_exitCode;
}

}  // namespace windows
