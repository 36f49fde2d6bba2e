// The application manifest of quorvel.exe and quorvel.scr as the system reads it, and what it
// changes: on a 144 DPI display the main window scales by its dialog units and the picture takes
// the real pixels. Also the screen saver's resources beside the program's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "glow/unique_handle.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/window_capture.h"
#include "win32/satellite.h"

namespace {

using e2e::QuorvelProcess;

using Module = win32::Library;

struct ActivationContextTraits {
  using Handle = HANDLE;
  static inline const Handle EMPTY = INVALID_HANDLE_VALUE;
  static void Release(Handle context) noexcept { ::ReleaseActCtx(context); }
};
using ActivationContext = glow::UniqueHandle<ActivationContextTraits>;

// Resource 1 of type RT_MANIFEST, the one the system reads when it starts the process.
std::string ManifestOf(const std::wstring& program) {
  const Module module(::LoadLibraryExW(e2e::QuorvelPath(program).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) {
    return {};
  }
  const HRSRC found = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (found == nullptr) {
    return {};
  }
  const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module.Get(), found)));
  return std::string(bytes, ::SizeofResource(module.Get(), found));
}

TEST(Manifest, BothProgramsCarryOneTheSystemAcceptsWithControlsDpiAndSupportedOs) {
  for (const wchar_t* program : {L"quorvel.exe", L"quorvel.scr"}) {
    SCOPED_TRACE(std::string(program, program + std::wcslen(program)));
    const std::string manifest = ManifestOf(program);
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    for (const char* part : {
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             ">PerMonitorV2, PerMonitor</dpiAwareness>",
             ">true/pm</dpiAware>",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
         }) {
      EXPECT_NE(manifest.find(part), std::string::npos) << "missing: " << part;
    }

    // The system's own reader makes an activation context from it only if it parses.
    const std::wstring path = e2e::QuorvelPath(program);
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const ActivationContext made(::CreateActCtxW(&context));
    EXPECT_TRUE(made) << "the manifest does not parse: " << ::GetLastError();
  }
}

std::string ResourceOf(const std::wstring& program, LPCWSTR type, LPCWSTR name, WORD language) {
  const Module module(::LoadLibraryExW(e2e::QuorvelPath(program).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  const HRSRC found = module ? ::FindResourceExW(module.Get(), type, name, language) : nullptr;
  if (found == nullptr) {
    return {};
  }
  const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module.Get(), found)));
  return std::string(bytes, ::SizeofResource(module.Get(), found));
}

std::string Utf16Bytes(std::wstring_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

TEST(SaverResources, NameInStringOneSameIconAndVersionAsTheProgramAllChinesePrc) {
  constexpr WORD CHINESE_PRC = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  // String 1 lives in string block 1, as a counted UTF-16 string after string 0's empty slot.
  const std::string block = ResourceOf(L"quorvel.scr", RT_STRING, MAKEINTRESOURCEW(1), CHINESE_PRC);
  ASSERT_GE(block.size(), 4u) << "no string 1 in Chinese (PRC)";
  EXPECT_EQ(block.substr(2, 2 + 14), Utf16Bytes(std::wstring_view(L"\x07Quorvel", 8)));

  const std::string icon =
      ResourceOf(L"quorvel.scr", RT_GROUP_ICON, MAKEINTRESOURCEW(128), CHINESE_PRC);
  EXPECT_FALSE(icon.empty());
  EXPECT_EQ(icon, ResourceOf(L"quorvel.exe", RT_GROUP_ICON, MAKEINTRESOURCEW(128), CHINESE_PRC));

  const std::string version =
      ResourceOf(L"quorvel.scr", RT_VERSION, MAKEINTRESOURCEW(1), CHINESE_PRC);
  const std::string programVersion =
      ResourceOf(L"quorvel.exe", RT_VERSION, MAKEINTRESOURCEW(1), CHINESE_PRC);
  ASSERT_FALSE(version.empty());
  // The fixed part (signature 0xFEEF04BD, then the versions) is the program's: 1.0.0.1.
  const std::string fixed = version.substr(version.find("\xBD\x04\xEF\xFE"), 52);
  EXPECT_EQ(fixed, programVersion.substr(programVersion.find("\xBD\x04\xEF\xFE"), 52));
  EXPECT_EQ(fixed.substr(8, 8), std::string("\x00\x00\x01\x00\x01\x00\x00\x00", 8));
  EXPECT_NE(version.find(Utf16Bytes(L"quorvel.scr")), std::string::npos);
  EXPECT_NE(version.find(Utf16Bytes(L"1.0.0.1")), std::string::npos);
}

// Sets the display's DPI for the processes started while it lives, and puts back what was.
class DisplayDpi {
 public:
  explicit DisplayDpi(DWORD dpi) {
    DWORD size = sizeof m_previous;
    m_hadValue = ::RegGetValueW(HKEY_CURRENT_USER, KEY, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                                &m_previous, &size) == ERROR_SUCCESS;
    m_set = Write(dpi);
  }
  ~DisplayDpi() {
    if (m_hadValue) {
      Write(m_previous);
    } else {
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, KEY, L"LogPixels");
    }
  }
  DisplayDpi(const DisplayDpi&) = delete;
  DisplayDpi& operator=(const DisplayDpi&) = delete;
  bool IsSet() const { return m_set; }

 private:
  static constexpr const wchar_t* KEY = L"Control Panel\\Desktop";
  static bool Write(DWORD dpi) {
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, KEY, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) ==
           ERROR_SUCCESS;
  }
  DWORD m_previous = 96;
  bool m_hadValue = false;
  bool m_set = false;
};

SIZE ClientSizeOf(const QuorvelProcess& quorvel) {
  const HWND main = quorvel.MainWindow();
  RECT client{};
  if (main != nullptr) {
    ::GetClientRect(main, &client);
  }
  return {client.right, client.bottom};
}

TEST(Manifest, At144DpiTheMainWindowScalesByItsDialogUnitsAndAnimates) {
  // This thread reads the other window's sizes as they are, not scaled to a 96 DPI view. The
  // call is newer than the Windows version the programs are built for: looked up by name.
  using SetAwareness = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto setThreadAwareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  ASSERT_NE(setThreadAwareness, nullptr);
  const DPI_AWARENESS_CONTEXT before =
      setThreadAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  SIZE today{};
  {
    QuorvelProcess quorvel;
    today = ClientSizeOf(quorvel);
  }
  ASSERT_GT(today.cx, 0);
  SIZE scaled{};
  {
    DisplayDpi dpi(144);
    ASSERT_TRUE(dpi.IsSet());
    QuorvelProcess quorvel;
    scaled = ClientSizeOf(quorvel);
    const HWND main = quorvel.MainWindow();
    ASSERT_NE(main, nullptr);
    // The window is larger than the test's desktop: move its client's top left into view.
    ::SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(300);
    EXPECT_TRUE(capture::ClientAreaChanges(main, 400)) << "the scaled window stood still";
  }
  if (before != nullptr) {
    setThreadAwareness(before);
  }
  // Dialog units follow the dialog font's average character size, which is a whole number of
  // pixels: 7 x 14 at 96 DPI, 10 x 21 at 144 DPI under Wine, so the width comes out at 1.43
  // times (1098 pixels), the height at exactly 1.5 times (522). Unaware, it would be 1.0.
  const double across = static_cast<double>(scaled.cx) / today.cx;
  const double down = static_cast<double>(scaled.cy) / today.cy;
  EXPECT_GE(across, 1.4) << scaled.cx << " x " << scaled.cy << " from " << today.cx << " x "
                         << today.cy;
  EXPECT_LE(across, 1.6);
  EXPECT_GE(down, 1.4);
  EXPECT_LE(down, 1.6);
}

}  // namespace
