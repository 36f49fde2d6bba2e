// The resources as compiled by windres: templates, string, icon group, version, languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "linux/texts.h"
#include "win32/app.h"
#include "win32/strings.h"
#include "win32/windows_api.h"
#include "windows/resource_ids.h"

namespace {

constexpr WORD CHINESE_PRC = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Copies a resource out of the test program itself, which must therefore have the resources linked
// in. The result is empty when there is no such resource. The locked memory belongs to the module
// and needs no release.
std::vector<std::uint8_t> ResourceBytes(LPCWSTR type, LPCWSTR name) {
  const HMODULE module = ::GetModuleHandleW(nullptr);
  const HRSRC found = ::FindResourceW(module, name, type);
  if (found == nullptr) {
    return {};
  }
  const HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(loaded));
  return std::vector<std::uint8_t>(bytes, bytes + ::SizeofResource(module, found));
}

// Reads the fields of an extended dialog template in order.
class TemplateReader {
 public:
  // Keeps a reference, not a copy: the bytes must outlive the reader.
  explicit TemplateReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

  // Word and Dword both advance m_at, so the order of the calls is the order of the fields, and a
  // field nobody needs must still be read or skipped. The bytes go through memcpy because the
  // buffer holds no real WORD or DWORD objects.
  WORD Word() {
    WORD value = 0;
    std::memcpy(&value, &m_bytes.at(m_at), sizeof value);
    m_at += sizeof value;
    return value;
  }
  DWORD Dword() {
    DWORD value = 0;
    std::memcpy(&value, &m_bytes.at(m_at), sizeof value);
    m_at += sizeof value;
    return value;
  }
  // Positions and sizes are signed 16-bit values: 0xFFFF reads as -1.
  short Short() { return static_cast<short>(Word()); }
  // A string or, after 0xFFFF, an ordinal written as "#n". The predefined control classes come
  // out by name, whichever way the resource compiler wrote them.
  std::wstring SzOrOrdinal() {
    // A first word of 0 is an empty string and takes up just that word, so an absent menu or class
    // comes out empty.
    const WORD first = Word();
    if (first == 0xFFFF) {
      // The words 0xFFFF, 0x0080 come out as "#128".
      return L"#" + std::to_wstring(Word());
    }
    std::wstring text;
    // The closing zero is consumed too, which leaves m_at at the next field.
    for (WORD c = first; c != 0; c = Word()) {
      text.push_back(static_cast<wchar_t>(c));
    }
    return text;
  }
  std::wstring ControlClass() {
    std::wstring name = SzOrOrdinal();
    // Ordinals 0x80 and 0x82 are the predefined button and static classes. Another ordinal would
    // stay in its "#n" form.
    if (name == L"#128") {
      return L"BUTTON";
    }
    if (name == L"#130") {
      return L"STATIC";
    }
    // Windows ignores case in class names, so a class written "Button" must equal "BUTTON" here.
    for (wchar_t& c : name) {
      c = static_cast<wchar_t>(::towupper(c));
    }
    return name;
  }
  // Rounds up to a multiple of 4, counted from the start of the template: 30 becomes 32, and 32
  // stays.
  void AlignDword() { m_at = (m_at + 3) & ~std::size_t{3}; }
  void Skip(std::size_t bytes) { m_at += bytes; }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at = 0;
};

// One control as the template describes it, in dialog units. Its text is "#n" where the template
// gives a resource id instead of a string.
struct ControlTemplate {
  DWORD exStyle;
  DWORD style;
  short x, y, cx, cy;
  DWORD id;
  std::wstring windowClass;
  std::wstring text;
};

// The font fields stay 0 and empty when the template's style announces no font.
struct DialogTemplate {
  DWORD exStyle;
  DWORD style;
  short x, y, cx, cy;
  std::wstring menu, windowClass, caption;
  WORD pointSize;
  std::wstring typeface;
  std::vector<ControlTemplate> controls;
};

// Parses a template field by field. A missing one is recorded as a failure and yields an empty
// dialog, because a function that returns a value cannot use the ASSERT macros; callers must check
// the number of controls before indexing them.
DialogTemplate ReadDialog(UINT id) {
  const std::vector<std::uint8_t> bytes = ResourceBytes(RT_DIALOG, MAKEINTRESOURCEW(id));
  DialogTemplate dialog{};
  if (bytes.empty()) {
    ADD_FAILURE() << "no dialog template " << id;
    return dialog;
  }
  TemplateReader in(bytes);
  // An extended template starts with version 1 and the mark 0xFFFF. The older format has another
  // layout, and everything read below would be wrong for it.
  EXPECT_EQ(in.Word(), 1) << "not an extended template";
  EXPECT_EQ(in.Word(), 0xFFFF);
  in.Dword();  // help id
  dialog.exStyle = in.Dword();
  dialog.style = in.Dword();
  const WORD count = in.Word();
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.cx = in.Short();
  dialog.cy = in.Short();
  dialog.menu = in.SzOrOrdinal();
  dialog.windowClass = in.SzOrOrdinal();
  dialog.caption = in.SzOrOrdinal();
  // The font fields exist only when the style asks for them. Reading them regardless would take
  // the first control's bytes for a font and shift all that follows.
  if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
    dialog.pointSize = in.Word();
    in.Word();   // weight
    in.Skip(2);  // italic, charset
    dialog.typeface = in.SzOrOrdinal();
  }
  for (WORD i = 0; i < count; ++i) {
    // Each control starts on a DWORD boundary, while the strings before it can end on any word.
    in.AlignDword();
    ControlTemplate control{};
    in.Dword();  // help id
    control.exStyle = in.Dword();
    control.style = in.Dword();
    control.x = in.Short();
    control.y = in.Short();
    control.cx = in.Short();
    control.cy = in.Short();
    control.id = in.Dword();
    control.windowClass = in.ControlClass();
    control.text = in.SzOrOrdinal();
    // The inner call reads the byte count and moves past it, then Skip passes over that many
    // bytes; the count is 0 when there is no data.
    in.Skip(in.Word());  // creation data
    dialog.controls.push_back(control);
  }
  return dialog;
}

// Collects the languages a resource exists in, and is empty when there is no such resource.
// Comparing the whole list with a single language thus catches a missing resource as well as a
// second translation.
std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) {
  std::vector<WORD> languages;
  ::EnumResourceLanguagesW(
      ::GetModuleHandleW(nullptr), type, name,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR data) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(data)->push_back(language);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

TEST(Resources, MainTemplateIsAVisible439By199PopupWithItsOwnTaskbarButton) {
  const DialogTemplate main = ReadDialog(IDD_MAIN);
  // Styles are compared whole, so one added or dropped bit fails. This one has WS_VISIBLE
  // (0x10000000), which the About box's style lacks.
  EXPECT_EQ(main.style, 0x90C800C8u);
  EXPECT_EQ(main.exStyle, 0x00040000u);
  EXPECT_EQ(main.x, 0);
  EXPECT_EQ(main.y, 0);
  EXPECT_EQ(main.cx, 439);
  EXPECT_EQ(main.cy, 199);
  EXPECT_EQ(main.caption, L"Quorvel");
  EXPECT_EQ(main.pointSize, 9);
  EXPECT_EQ(main.typeface, L"MS Shell Dlg");
  EXPECT_TRUE(main.controls.empty());
}

TEST(Resources, AboutTemplateHoldsIconNameNoticeAndOkInTabOrder) {
  const DialogTemplate about = ReadDialog(IDD_ABOUT);
  EXPECT_EQ(about.style, 0x80C800C8u);
  EXPECT_EQ(about.exStyle, 0u);
  EXPECT_EQ(about.cx, 235);
  EXPECT_EQ(about.cy, 55);
  EXPECT_EQ(about.x, 0);
  EXPECT_EQ(about.y, 0);
  EXPECT_EQ(about.caption, L"关于 Quorvel");
  EXPECT_EQ(about.pointSize, 9);
  EXPECT_EQ(about.typeface, L"MS Shell Dlg");
  // Stops the test here, since the lines below index four controls. Their order in the template is
  // also the tab order.
  ASSERT_EQ(about.controls.size(), 4u);

  const DWORD child = WS_CHILD | WS_VISIBLE;
  const ControlTemplate& icon = about.controls[0];
  EXPECT_EQ(icon.windowClass, L"STATIC");
  // For an SS_ICON control the text names the icon resource to show, here by its number.
  EXPECT_EQ(icon.text, L"#128");
  EXPECT_EQ(icon.id, 0xFFFFFFFFu);
  EXPECT_EQ(icon.style, child | SS_ICON);
  EXPECT_EQ((std::vector<short>{icon.x, icon.y, icon.cx, icon.cy}),
            (std::vector<short>{11, 17, 20, 20}));

  const ControlTemplate& name = about.controls[1];
  EXPECT_EQ(name.windowClass, L"STATIC");
  EXPECT_EQ(name.text, L"Quorvel Version 1.0");
  EXPECT_EQ(name.id, 0xFFFFFFFFu);
  EXPECT_EQ(name.style, child | WS_GROUP | SS_NOPREFIX);
  EXPECT_EQ((std::vector<short>{name.x, name.y, name.cx, name.cy}),
            (std::vector<short>{40, 10, 119, 8}));

  const ControlTemplate& notice = about.controls[2];
  EXPECT_EQ(notice.windowClass, L"STATIC");
  // The wording is compared with the Linux program's copy in LinuxProgramShowsTheSameTexts.
  EXPECT_FALSE(notice.text.empty());
  EXPECT_EQ(notice.id, 0xFFFFFFFFu);
  EXPECT_EQ(notice.style, child | WS_GROUP);
  EXPECT_EQ((std::vector<short>{notice.x, notice.y, notice.cx, notice.cy}),
            (std::vector<short>{40, 25, 119, 8}));

  const ControlTemplate& ok = about.controls[3];
  EXPECT_EQ(ok.windowClass, L"BUTTON");
  EXPECT_EQ(ok.text, L"确定");
  EXPECT_EQ(ok.id, static_cast<DWORD>(IDOK));
  EXPECT_EQ(ok.style, child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
  EXPECT_EQ((std::vector<short>{ok.x, ok.y, ok.cx, ok.cy}), (std::vector<short>{178, 7, 50, 16}));
}

TEST(Resources, IconGroupHoldsNineImages) {
  const std::vector<std::uint8_t> group = ResourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP));
  ASSERT_GE(group.size(), 6u);
  const WORD count = static_cast<WORD>(group[4] | (group[5] << 8));
  ASSERT_EQ(count, 9);
  // A header of 6 bytes, with the count at offset 4, and 14 bytes for each image: 6 + 14 * 9 =
  // 132. The match also keeps the entry reads below within the group.
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<std::pair<int, int>> images;  // size, bits per pixel
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* entry = &group[6 + 14 * static_cast<std::size_t>(i)];
    const int width = entry[0];
    const int height = entry[1];
    const int bits = entry[6] | (entry[7] << 8);
    EXPECT_EQ(width, height);
    images.emplace_back(width, bits);
    // The entry holds the id of a separate RT_ICON resource with the pixels; the language check
    // also proves that this resource exists.
    const WORD iconId = static_cast<WORD>(entry[12] | (entry[13] << 8));
    EXPECT_EQ(Languages(RT_ICON, MAKEINTRESOURCEW(iconId)), std::vector<WORD>{CHINESE_PRC});
  }
  // Three sizes at three depths make nine, so with the count checked above each combination occurs
  // exactly once.
  for (const int size : {48, 32, 16}) {
    for (const int bits : {4, 8, 32}) {
      EXPECT_NE(std::find(images.begin(), images.end(), std::make_pair(size, bits)), images.end())
          << size << " px at " << bits << " bits per pixel is missing";
    }
  }
}

TEST(Resources, VersionRecordSaysOnePointZeroPointZeroPointOne) {
  const std::vector<std::uint8_t> version = ResourceBytes(RT_VERSION, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(version.empty());
  const DWORD signature = 0xFEEF04BD;
  // The fixed part follows a header and a padded key string, so it is found by its signature
  // rather than at a set offset.
  const auto at =
      std::search(version.begin(), version.end(), reinterpret_cast<const std::uint8_t*>(&signature),
                  reinterpret_cast<const std::uint8_t*>(&signature) + 4);
  ASSERT_NE(at, version.end());
  VS_FIXEDFILEINFO info{};
  std::memcpy(&info, &*at, sizeof info);
  // Each DWORD packs two 16-bit numbers, the higher first: 0x00010000 is 1.0 and 0x00000001 is
  // 0.1, together 1.0.0.1.
  EXPECT_EQ(info.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(info.dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(info.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(info.dwProductVersionLS, 0x00000001u);
}

// Converts in two calls, the first to measure. With an explicit size no closing zero is counted:
// the 6 bytes of "确定" give length 2. Invalid UTF-8 gives length 0 and so an empty string.
std::wstring FromUtf8(std::string_view text) {
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
  return wide;
}

// The Linux program keeps its own copy of the texts both programs show; it must say what the
// resources say, to the letter.
TEST(Resources, LinuxProgramShowsTheSameTexts) {
  const DialogTemplate main = ReadDialog(IDD_MAIN);
  const DialogTemplate about = ReadDialog(IDD_ABOUT);
  ASSERT_EQ(about.controls.size(), 4u);
  const struct {
    const char* linuxText;
    std::wstring windowsText;
  } pairs[] = {
      {gtk_shell::MAIN_TITLE, main.caption},
      {gtk_shell::ABOUT_TITLE, about.caption},
      {gtk_shell::VERSION_LINE, about.controls[1].text},
      {gtk_shell::NOTICE_LINE, about.controls[2].text},
      {gtk_shell::OK_TEXT, about.controls[3].text},
      {gtk_shell::ABOUT_ITEM_TEXT,
       win32::LoadResourceString(::GetModuleHandleW(nullptr), IDS_ABOUT_ITEM)},
      {gtk_shell::HELP_FAILED_TEXT, win32::HELP_FAILED_TEXT},
  };
  for (const auto& pair : pairs) {
    // Without this, two empty texts would pass as equal, as would a text that FromUtf8 could not
    // convert beside a missing resource.
    EXPECT_FALSE(pair.windowsText.empty()) << pair.linuxText;
    EXPECT_EQ(FromUtf8(pair.linuxText), pair.windowsText) << pair.linuxText;
  }
}

TEST(Resources, EveryResourceIsTaggedChinesePrc) {
  const std::vector<WORD> chinese{CHINESE_PRC};
  EXPECT_EQ(Languages(RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN)), chinese);
  EXPECT_EQ(Languages(RT_DIALOG, MAKEINTRESOURCEW(IDD_ABOUT)), chinese);
  // Strings are stored in blocks of 16 and numbered from 1, so the block is the resource to ask
  // for: string 1 is in block 1, string 16 in block 2.
  EXPECT_EQ(Languages(RT_STRING, MAKEINTRESOURCEW(IDS_ABOUT_ITEM / 16 + 1)), chinese);
  EXPECT_EQ(Languages(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP)), chinese);
  EXPECT_EQ(Languages(RT_VERSION, MAKEINTRESOURCEW(1)), chinese);
}

}  // namespace
