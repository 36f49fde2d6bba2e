// The installer made by CPack, run silently as an administrator's script would run it, with the
// two commands docs/windows.md gives: what it puts where, and that its uninstaller takes all of
// it away again. The installer's path comes in QUORVEL_INSTALLER, the page's in
// QUORVEL_WINDOWS_PAGE (see tests/windows/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glow/unique_handle.h"
#include "tests/windows/narrow_text.h"
#include "win32/kernel_handle.h"
#include "win32/windows_api.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

using windows_test::Narrow;

std::wstring FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  std::wstring path;
  for (const char* c = value != nullptr ? value : ""; *c != '\0'; ++c) {
    path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  }
  if (!path.empty() && path[0] == L'\\') {
    path = L"Z:" + path;  // Wine's drive for the Unix root
  }
  return path;
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs `commandLine` and waits up to `ms` for it to end; its exit status, or -1.
long RunAndWait(std::wstring commandLine, DWORD ms) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    return -1;
  }
  const win32::KernelHandle process(started.hProcess);
  const win32::KernelHandle thread(started.hThread);
  if (::WaitForSingleObject(process.Get(), ms) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 3);
    return -1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  return static_cast<long>(code);
}

// The lines of the first ```bat block of the page: its silent install and uninstall.
std::vector<std::wstring> PageCommands(const std::wstring& page) {
  std::ifstream file(std::filesystem::path{page});
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::wstring> lines;
  bool inside = false;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("```")) {
      if (inside) {
        break;
      }
      inside = line == "```bat";
    } else if (inside) {
      lines.emplace_back(line.begin(), line.end());  // the commands are ASCII
    }
  }
  return lines;
}

// `command` with every `from` replaced by `to`.
std::wstring Replaced(std::wstring command, const std::wstring& from, const std::wstring& to) {
  for (std::size_t at = command.find(from); at != std::wstring::npos;
       at = command.find(from, at + to.size())) {
    command.replace(at, from.size(), to);
  }
  return command;
}

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? path : L"";
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetSystemDirectoryW(path, MAX_PATH);
  return path;
}

// The program a shortcut starts, read with the shell's link object; empty when it cannot be read.
std::wstring ShortcutTarget(const std::wstring& link) {
  IShellLinkW* shellLink = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink)))) {
    return {};
  }
  std::wstring target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
        SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0))) {
      target = path;
    }
    file->Release();
  }
  shellLink->Release();
  return target;
}

// The satellites' file names, from QUORVEL_SATELLITES (comma separated).
std::vector<std::wstring> SatelliteNames() {
  const char* value = std::getenv("QUORVEL_SATELLITES");
  std::vector<std::wstring> names(1);
  for (const char* c = value != nullptr ? value : ""; *c != '\0'; ++c) {
    if (*c == ',') {
      names.emplace_back();
    } else {
      names.back().push_back(static_cast<wchar_t>(*c));
    }
  }
  if (names.back().empty()) {
    names.pop_back();
  }
  return names;
}

constexpr const wchar_t* UNINSTALL_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvel";

std::wstring RegistryText(const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, name, RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS) {
    return {};
  }
  return text;
}

struct RegistryKeyTraits {
  using Handle = HKEY;
  static constexpr Handle EMPTY = nullptr;
  static void Release(Handle key) noexcept { ::RegCloseKey(key); }
};

bool UninstallKeyExists() {
  HKEY key = nullptr;
  const bool opened =
      ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS;
  const glow::UniqueHandle<RegistryKeyTraits> owner(opened ? key : nullptr);
  return opened;
}

TEST(Installer, SilentInstallPutsEverythingInPlaceAndTheUninstallerTakesItAllAway) {
  const std::wstring installer = FromEnvironment("QUORVEL_INSTALLER");
  ASSERT_FALSE(installer.empty()) << "QUORVEL_INSTALLER names no installer";
  ASSERT_TRUE(Exists(installer)) << "no installer at the path given";
  ASSERT_HRESULT_SUCCEEDED(::CoInitialize(nullptr));

  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"Quorvel install test " + std::to_wstring(::GetCurrentProcessId());
  const std::wstring scrInSystem = SystemFolder() + L"\\quorvel.scr";
  ASSERT_FALSE(Exists(folder));
  // quorvelENU.dll and the rest, quorvelLOC.dll among them.
  const std::vector<std::wstring> satellites = SatelliteNames();
  ASSERT_GE(satellites.size(), 2u) << "QUORVEL_SATELLITES names no satellites";
  ASSERT_NE(std::find(satellites.begin(), satellites.end(), L"quorvelLOC.dll"), satellites.end());

  // The page's two commands, with this installer and a folder with spaces for its example's:
  // /D= comes last and unquoted, spaces and all.
  const std::vector<std::wstring> commands = PageCommands(FromEnvironment("QUORVEL_WINDOWS_PAGE"));
  ASSERT_EQ(commands.size(), 2u) << "docs/windows.md gives no install and uninstall commands";
  const std::wstring EXAMPLE_FOLDER = L"C:\\Tools\\Quorvel";
  const std::wstring installerName = commands[0].substr(0, commands[0].find(L' '));
  ASSERT_TRUE(installerName.starts_with(L"quorvel-") && installerName.ends_with(L"-win64.exe"));
  ASSERT_TRUE(installer.ends_with(L"\\" + installerName)) << "the page names another installer";
  const std::wstring install = Replaced(Replaced(commands[0], EXAMPLE_FOLDER, folder),
                                        installerName, L"\"" + installer + L"\"");
  const std::wstring uninstall = Replaced(commands[1], EXAMPLE_FOLDER, folder);
  ASSERT_NE(install, commands[0]);
  ASSERT_NE(uninstall, commands[1]);
  ASSERT_EQ(RunAndWait(install, 120000), 0) << Narrow(install);

  for (const wchar_t* name : {L"quorvel.exe", L"quorvel.scr", L"README.txt", L"LICENSE.txt",
                              L"THIRD-PARTY-NOTICES.txt", L"Uninstall.exe"}) {
    EXPECT_TRUE(Exists(folder + L"\\" + name))
        << "missing from the program folder: " << std::string(name, name + std::wcslen(name));
  }
  // The user's readme, not the developers' README.
  EXPECT_FALSE(Exists(folder + L"\\README.md")) << "the developers' README.md was installed";
  EXPECT_TRUE(Exists(scrInSystem)) << "the screen saver is not in the system folder";
  // The satellites beside both copies of the screen saver, where its start-up looks.
  for (const std::wstring& name : satellites) {
    EXPECT_TRUE(Exists(folder + L"\\" + name))
        << "missing from the program folder: " << Narrow(name);
    EXPECT_TRUE(Exists(SystemFolder() + L"\\" + name))
        << "missing from the system folder: " << Narrow(name);
  }

  // The Start-menu shortcut, for all users (an administrator's install) or the current one.
  std::wstring shortcut = KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\Quorvel\\Quorvel.lnk";
  if (!Exists(shortcut)) {
    shortcut = KnownFolder(CSIDL_PROGRAMS) + L"\\Quorvel\\Quorvel.lnk";
  }
  ASSERT_TRUE(Exists(shortcut)) << "no Start-menu shortcut";
  EXPECT_EQ(_wcsicmp(ShortcutTarget(shortcut).c_str(), (folder + L"\\quorvel.exe").c_str()), 0);

  // The entry in Add or Remove Programs.
  EXPECT_EQ(RegistryText(L"DisplayName"), L"Quorvel");
  EXPECT_NE(RegistryText(L"UninstallString").find(L"Uninstall.exe"), std::wstring::npos);

  // The uninstaller copies itself away and runs from there: wait for what it removes.
  EXPECT_EQ(RunAndWait(uninstall, 60000), 0) << Narrow(uninstall);
  const auto satelliteLeft = [&] {
    return std::any_of(satellites.begin(), satellites.end(), [&](const std::wstring& name) {
      return Exists(SystemFolder() + L"\\" + name);
    });
  };
  const auto allGone = [&] {
    return !Exists(folder + L"\\quorvel.exe") && !Exists(folder + L"\\quorvel.scr") &&
           !Exists(folder) && !Exists(scrInSystem) && !satelliteLeft() && !Exists(shortcut) &&
           !UninstallKeyExists();
  };
  const ULONGLONG end = ::GetTickCount64() + 60000;
  while (!allGone() && ::GetTickCount64() < end) {
    ::Sleep(100);
  }
  EXPECT_FALSE(Exists(folder + L"\\quorvel.exe"));
  EXPECT_FALSE(Exists(folder)) << "the program folder stayed";
  EXPECT_FALSE(Exists(scrInSystem)) << "the screen saver stayed in the system folder";
  for (const std::wstring& name : satellites) {
    EXPECT_FALSE(Exists(SystemFolder() + L"\\" + name))
        << "stayed in the system folder: " << Narrow(name);
  }
  EXPECT_FALSE(Exists(shortcut)) << "the shortcut stayed";
  EXPECT_FALSE(UninstallKeyExists()) << "the Add or Remove Programs entry stayed";
  ::CoUninitialize();
}

}  // namespace
