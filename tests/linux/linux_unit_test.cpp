// Tests of the GTK program's pieces that need no display.
#include <gtest/gtest.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/cairo_target.h"
#include "linux/command_line.h"
#include "linux/gtk_mnemonic.h"
#include "linux/software_rendering.h"
#include "linux/translations.h"
#include "tests/linux/catalog_reader.h"

namespace gtk_shell {
namespace {

TEST(MenuText, WindowsMnemonicBecomesGtkMnemonic) {
  EXPECT_EQ(GtkMnemonicFromWindows("关于 Quorvel(&A)..."), "关于 Quorvel(_A)...");
  EXPECT_EQ(GtkMnemonicFromWindows("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(GtkMnemonicFromWindows("snake_case &x"), "snake__case _x");
  EXPECT_EQ(GtkMnemonicFromWindows("trailing &"), "trailing &");
}

ProgramCommand ParseProgram(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsRunInAWindowAndFullscreenStartsInFullScreen) {
  EXPECT_EQ(ParseProgram({}).action, cli::Answer::Run);
  EXPECT_EQ(ParseProgram({}).startMode, PictureMode::Window);
  EXPECT_EQ(ParseProgram({"--fullscreen"}).startMode, PictureMode::FullScreen);
  EXPECT_EQ(ParseProgram({"--fullscreen", "--fullscreen"}).startMode, PictureMode::FullScreen);
}

// Every argument is checked first, so a mistake is never hidden behind --help or --version.
TEST(CommandLine, HelpOutranksVersionAfterEveryArgumentIsChecked) {
  EXPECT_EQ(ParseProgram({"--help"}).action, cli::Answer::ShowHelp);
  EXPECT_EQ(ParseProgram({"--version"}).action, cli::Answer::ShowVersion);
  EXPECT_EQ(ParseProgram({"--version", "--help"}).action, cli::Answer::ShowHelp);
  EXPECT_EQ(ParseProgram({"--help", "--version", "--help"}).action, cli::Answer::ShowHelp);
  EXPECT_EQ(ParseProgram({"--fullscreen", "--version"}).action, cli::Answer::ShowVersion);
  EXPECT_THROW(ParseProgram({"--help", "--nonsense"}), cli::UsageError);
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithOneLine) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> refused = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--fullscreen", "--nonsense"}, "unknown option '--nonsense'"},
      {{"-f"}, "unknown option '-f'"},
      {{"-fullscreen"}, "unknown option '-fullscreen'"},
      {{"--fullscreen=1"}, "--fullscreen takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--bad\n"}, "unknown option '--bad\\x0A'"},
  };
  for (const auto& [arguments, message] : refused) {
    SCOPED_TRACE(arguments[0]);
    try {
      ParseProgram(arguments);
      ADD_FAILURE() << "accepted";
    } catch (const cli::UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(CommandLine, HelpListsEveryOptionOfTheTable) {
  const std::string help = UsageText();
  EXPECT_TRUE(help.starts_with("Usage: quorvel [OPTION]...\n")) << help;
  for (const cli::Option<ProgramCommand>& option : OptionTable()) {
    EXPECT_NE(help.find("  " + std::string(option.name)), std::string::npos) << option.name;
  }
  EXPECT_EQ(VersionText().rfind("quorvel ", 0), 0u);
}

TEST(Translations, CatalogsLieInShareLocaleBesideTheProgramsBin) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/quorvel", "/usr/share/locale"},
      {"/opt/quorvel/bin/quorvel", "/opt/quorvel/share/locale"},
      {"/home/someone/.local/bin/quorvel", "/home/someone/.local/share/locale"},
      {"/srv/a b/bin/quorvel", "/srv/a b/share/locale"},
  };
  for (const auto& [executable, directory] : cases) {
    EXPECT_EQ(LocaleDirectoryBeside(executable), directory) << executable;
  }
}

// The program as built is laid out like an installed one: its catalogs, one for each language
// of product/po, lie where it looks for them.
TEST(Translations, BuiltProgramFindsTheBuildsCatalogs) {
  const std::filesystem::path directory = LocaleDirectoryBeside(QUORVEL_PROGRAM);
  EXPECT_EQ(directory, std::filesystem::path(QUORVEL_BUILD_LOCALE_DIR));
  int catalogs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_PRODUCT_PO_DIR)) {
    const std::string code = entry.path().stem().string();
    EXPECT_TRUE(std::filesystem::is_regular_file(directory / code / "LC_MESSAGES" /
                                                 (std::string(product::TEXT_DOMAIN) + ".mo")))
        << code;
    ++catalogs;
  }
  EXPECT_GE(catalogs, 10);
}

// A wrong identifier or a source text that differs from the catalogs' would leave that text in
// English in every language.
TEST(Translations, EveryShownTextIsInEveryCatalogUnderItsIdentifier) {
  int catalogs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_PRODUCT_PO_DIR)) {
    const test::Catalog catalog = test::Catalog::Read(entry.path());
    ASSERT_EQ(catalog.Size(), std::size(shown::ALL)) << entry.path();
    for (const ShownText& text : shown::ALL) {
      EXPECT_TRUE(catalog.Has(text))
          << entry.path().filename() << ": " << text.identifier << " \"" << text.source << "\"";
    }
    ++catalogs;
  }
  EXPECT_GE(catalogs, 10);
}

// The environment a user's session gives, as the program reads it at start.
class UserLocale {
 public:
  UserLocale(const char* all, const char* language) {
    Set("LC_ALL", all);
    Set("LANGUAGE", language);
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    UseTranslations(std::string(QUORVEL_BUILD_LOCALE_DIR));
  }
  ~UserLocale() {
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
  }

 private:
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
};

// Each locale shows its language's catalog, gettext's way: a region without a catalog of its
// own takes its language's, LANGUAGE's list comes first beside a locale, and what no catalog
// translates is English. Chinese and Portuguese regions fall back as in the Windows programs and
// on the page: Hong Kong and Macao to Traditional, Singapore to Simplified, Portugal to Brazil.
TEST(Translations, TextsComeInTheLocalesLanguageOrInEnglish) {
  struct Case {
    const char* all;       // LC_ALL
    const char* language;  // LANGUAGE; nullptr: not set
    const char* catalog;   // the catalog whose texts show; nullptr: English
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", nullptr, "zh_CN"},
      {"zh_TW.UTF-8", nullptr, "zh_TW"},
      {"de_DE.UTF-8", nullptr, "de"},
      {"de_AT.UTF-8", nullptr, "de"},
      {"de_DE", nullptr, "de"},  // a Latin-1 locale: the texts still come in UTF-8, for GTK
      {"pt_BR.UTF-8", nullptr, "pt_BR"},
      {"pt_PT.UTF-8", nullptr, "pt_BR"},  // until a European catalog exists
      {"pt_PT@euro", nullptr, "pt_BR"},
      {"zh_HK.UTF-8", nullptr, "zh_TW"},
      {"zh_SG.UTF-8", nullptr, "zh_CN"},
      {"en_US.UTF-8", "zh_MO", "zh_TW"},  // a locale this machine lacks, named in LANGUAGE
      {"en_US.UTF-8", "zh", "zh_CN"},
      {"en_US.UTF-8", "pt", "pt_BR"},
      {"en_US.UTF-8", "nl:zh_HK:de", "zh_TW"},
      {"ja_JP.UTF-8", nullptr, "ja"},
      {test::NO_CATALOG_LOCALE, nullptr, nullptr},
      {"xx_XX.UTF-8", nullptr, nullptr},  // a locale this machine does not have: C's English
      {"C.UTF-8", nullptr, nullptr},
      {"C", "de", nullptr},  // LANGUAGE counts only beside a locale
      {"fr_FR.UTF-8", "de:fr", "de"},
      {"fr_FR.UTF-8", "x-test:zh_CN", "zh_CN"},  // a private-use tag: no catalog can be it
  };
  ASSERT_FALSE(test::HasCatalogForLanguageOf(test::NO_CATALOG_LOCALE)) << test::NO_CATALOG_LOCALE;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all) + " LANGUAGE=" + (c.language != nullptr ? c.language : ""));
    const test::Catalog catalog =
        c.catalog != nullptr ? test::Catalog::OfLanguage(c.catalog) : test::Catalog();
    const UserLocale locale(c.all, c.language);
    for (const ShownText& text : shown::ALL) {
      EXPECT_EQ(Translated(text), c.catalog != nullptr ? catalog.Translation(text) : text.source)
          << text.identifier;
    }
  }
}

// Standard error's bytes while `work` runs.
template <typename Work>
std::string ErrorOutputOf(Work work) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(capture), STDERR_FILENO);
  work();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string text;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
    text += static_cast<char>(c);
  }
  std::fclose(capture);
  return text;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A locale folder of the running test's own with one German catalog of the given bytes.
std::filesystem::path GermanCatalogFolder(const std::string& bytes) {
  const std::filesystem::path folder =
      std::filesystem::path(QUORVEL_BUILD_LOCALE_DIR).parent_path() /
      (std::string("catalog-test-") +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder / "de" / "LC_MESSAGES");
  std::ofstream(folder / "de" / "LC_MESSAGES" / (std::string(product::TEXT_DOMAIN) + ".mo"),
                std::ios::binary | std::ios::trunc)
      << bytes;
  return folder;
}

std::string GermanCatalogBytes() {
  return ReadFileBytes(std::filesystem::path(QUORVEL_BUILD_LOCALE_DIR) / "de" / "LC_MESSAGES" /
                       (std::string(product::TEXT_DOMAIN) + ".mo"));
}

// What the texts are after the program reads `bytes` as the German catalog: "de" when they are
// the catalog's, "en" when they are all English, "mixed" otherwise; and what it said.
struct CatalogOutcome {
  std::string texts;
  std::string errorOutput;
  bool allValidUtf8 = true;
};

CatalogOutcome ReadAsGerman(const std::string& bytes, const test::Catalog& german) {
  const std::filesystem::path folder = GermanCatalogFolder(bytes);
  CatalogOutcome outcome;
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  ::unsetenv("LANGUAGE");
  outcome.errorOutput = ErrorOutputOf([&] { UseTranslations(folder.string()); });
  int catalogs = 0;
  int english = 0;
  for (const ShownText& text : shown::ALL) {
    const std::string shown = Translated(text);
    outcome.allValidUtf8 = outcome.allValidUtf8 && g_utf8_validate(shown.c_str(), -1, nullptr);
    catalogs += shown == german.Translation(text) ? 1 : 0;
    english += shown == text.source ? 1 : 0;
  }
  ::unsetenv("LC_ALL");
  std::setlocale(LC_ALL, "C");
  const int all = static_cast<int>(std::size(shown::ALL));
  outcome.texts = catalogs == all ? "de" : english == all ? "en" : "mixed";
  return outcome;
}

// A catalog cut short anywhere, or with a string that is not UTF-8, is passed over whole with
// one line on standard error, and English shows.
TEST(Translations, TruncatedOrNonUtf8CatalogIsPassedOverForEnglish) {
  const std::string bytes = GermanCatalogBytes();
  const test::Catalog german = test::Catalog::OfLanguage("de");
  ASSERT_EQ(ReadAsGerman(bytes, german).texts, "de");
  ASSERT_EQ(ReadAsGerman(bytes, german).errorOutput, "");
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(bytes.size()));
    const CatalogOutcome outcome = ReadAsGerman(bytes.substr(0, length), german);
    ASSERT_EQ(outcome.texts, "en");
    ASSERT_TRUE(outcome.errorOutput.starts_with("quorvel: passing over the catalog "))
        << outcome.errorOutput;
    ASSERT_EQ(std::count(outcome.errorOutput.begin(), outcome.errorOutput.end(), '\n'), 1);
  }
  const std::string translation = german.Translation(shown::MENU_FULLSCREEN);
  const std::size_t at = bytes.rfind(translation);
  ASSERT_NE(at, std::string::npos);
  for (const char bad : {'\xff', '\xc3', '\x80'}) {
    std::string broken = bytes;
    broken[at] = bad;
    const CatalogOutcome outcome = ReadAsGerman(broken, german);
    EXPECT_EQ(outcome.texts, "en");
    EXPECT_NE(outcome.errorOutput.find("is not valid UTF-8"), std::string::npos)
        << outcome.errorOutput;
  }
}

// Every byte of a catalog set to values that break offsets and lengths (0, 0xFF, each bit
// flipped in the header and tables): the program never crashes and never shows anything but
// valid UTF-8; a catalog it refuses leaves every text English, with one line said.
TEST(Translations, CorruptCatalogByteByByteNeverCrashesOrShowsBrokenText) {
  const std::string bytes = GermanCatalogBytes();
  const test::Catalog german = test::Catalog::OfLanguage("de");
  int refused = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::vector<char> values{'\0', '\xff', static_cast<char>(bytes[at] ^ 0x80)};
    if (at < 64) {
      for (int bit = 0; bit < 7; ++bit) {
        values.push_back(static_cast<char>(bytes[at] ^ (1 << bit)));
      }
    }
    for (const char value : values) {
      if (value == bytes[at]) {
        continue;
      }
      SCOPED_TRACE("byte " + std::to_string(at) + " set to " +
                   std::to_string(static_cast<unsigned char>(value)));
      std::string corrupt = bytes;
      corrupt[at] = value;
      const CatalogOutcome outcome = ReadAsGerman(corrupt, german);
      ASSERT_TRUE(outcome.allValidUtf8);
      if (!outcome.errorOutput.empty()) {
        ++refused;
        ASSERT_EQ(outcome.texts, "en");
        ASSERT_EQ(std::count(outcome.errorOutput.begin(), outcome.errorOutput.end(), '\n'), 1)
            << outcome.errorOutput;
      }
    }
  }
  RecordProperty("refused", refused);
  EXPECT_GT(refused, 0);
}

// Chinese shows exactly what the program showed when Chinese was all it spoke: the built-in
// texts the Windows programs still carry.
TEST(Translations, ChineseIsTheBuiltInText) {
  const std::pair<ShownText, const char*> texts[] = {
      {shown::ABOUT_NOTICE, product::text::ABOUT_NOTICE},
      {shown::ABOUT_OK, product::text::ABOUT_OK},
      {shown::ABOUT_TITLE, product::text::ABOUT_TITLE},
      {shown::ABOUT_VERSION, product::text::ABOUT_VERSION},
      {shown::HELP_FAILED, product::text::HELP_FAILED},
      {shown::MENU_ABOUT, product::text::MENU_ABOUT},
      {shown::MENU_BUTTON, product::text::MENU_BUTTON},
      {shown::MENU_FULLSCREEN, product::text::MENU_FULLSCREEN},
      {shown::MENU_PAUSE, product::text::MENU_PAUSE},
      {shown::MENU_PLAY, product::text::MENU_PLAY},
      {shown::PICTURE_DESCRIPTION, product::text::PICTURE_DESCRIPTION},
      {shown::PICTURE_NAME, product::text::PICTURE_NAME},
      {shown::RESOURCE_UNAVAILABLE, product::text::RESOURCE_UNAVAILABLE},
      {shown::STATE_PAUSED, product::text::STATE_PAUSED},
      {shown::DESKTOP_COMMENT, product::text::DESKTOP_COMMENT},
      {shown::DESKTOP_NAME, product::text::DESKTOP_NAME},
      {shown::WEB_FULLSCREEN, product::text::WEB_FULLSCREEN},
      {shown::WEB_FULLSCREEN_HINT, product::text::WEB_FULLSCREEN_HINT},
      {shown::WEB_NOSCRIPT, product::text::WEB_NOSCRIPT},
      {shown::WEB_PROGRESS, product::text::WEB_PROGRESS},
      {shown::WEB_SHARE, product::text::WEB_SHARE},
      {shown::WEB_UNSUPPORTED, product::text::WEB_UNSUPPORTED},
      {shown::ERROR_ENDED, product::text::ERROR_ENDED},
      {shown::ERROR_MEMORY, product::text::ERROR_MEMORY},
      {shown::ERROR_UNEXPECTED, product::text::ERROR_UNEXPECTED},
      {shown::APP_NAME, product::text::APP_NAME},
      {shown::METAINFO_WINDOW, product::text::METAINFO_WINDOW},
      {shown::METAINFO_COLOURS, product::text::METAINFO_COLOURS},
      {shown::METAINFO_SAVER, product::text::METAINFO_SAVER},
      {shown::METAINFO_RELEASE, product::text::METAINFO_RELEASE},
      {shown::USAGE_PROGRAM, product::text::USAGE_PROGRAM},
      {shown::USAGE_SAVER, product::text::USAGE_SAVER},
      {shown::DESCRIPTION_GLOW, product::text::DESCRIPTION_GLOW},
  };
  ASSERT_EQ(std::size(texts), std::size(shown::ALL));
  const UserLocale locale("zh_CN.UTF-8", nullptr);
  for (const auto& [text, chinese] : texts) {
    EXPECT_STREQ(Translated(text), chinese) << text.identifier;
  }
  EXPECT_EQ(TranslatedMenuLabel(shown::MENU_ABOUT), "关于 Quorvel(_A)...");
  EXPECT_EQ(TranslatedMenuLabel(shown::MENU_FULLSCREEN), "全屏(_F)");
}

// A stand-in for /dev/dri with the given device names.
class FakeDriDir {
 public:
  explicit FakeDriDir(const std::vector<std::string>& devices) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-dri.XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
    for (const std::string& device : devices) {
      std::ofstream(m_path / device).put('\n');
    }
  }
  ~FakeDriDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The GTK program's frames go into a few kept images in turn; only a new size makes new ones.
TEST(PictureImages, FramesTakeTheKeptImagesInTurnAndANewSizeMakesNewOnes) {
  gtk_shell::PictureImages images;
  EXPECT_EQ(images.Last(), nullptr);
  std::vector<cairo_surface_t*> handed;
  for (int frame = 0; frame < 7; ++frame) {
    handed.push_back(images.Next({64, 32}, 1));
    ASSERT_NE(handed.back(), nullptr);
    EXPECT_EQ(images.Last(), handed.back());
    EXPECT_EQ(cairo_image_surface_get_width(handed.back()), 64);
    EXPECT_EQ(cairo_image_surface_get_format(handed.back()), CAIRO_FORMAT_RGB24);
  }
  // Two images, taken in turn: never the one the last frame showed.
  EXPECT_NE(handed[0], handed[1]);
  for (std::size_t i = 2; i < handed.size(); ++i) {
    EXPECT_EQ(handed[i], handed[i - 2]) << "frame " << i;
  }
  cairo_surface_t* const resized = images.Next({48, 40}, 2);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(resized), 48);
  EXPECT_EQ(cairo_image_surface_get_height(resized), 40);
  double scaleX = 0;
  double scaleY = 0;
  cairo_surface_get_device_scale(resized, &scaleX, &scaleY);
  EXPECT_EQ(scaleX, 2.0);
  EXPECT_EQ(scaleY, 2.0);
}

// Presenting copies the canvas's words into the image exactly, row by row, whatever its stride.
TEST(PictureImages, PresentCopiesTheCanvasExactly) {
  glow::Surface canvas;
  ASSERT_TRUE(canvas.Create({37, 5}));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      canvas.View().At(x, y) = static_cast<glow::Pixel>((x * 0x010203 + y * 0x300000) & 0xFFFFFF);
    }
  }
  gtk_shell::PictureImages images;
  gtk_shell::CairoTarget target(nullptr, {37, 5}, 1, images);
  for (int frame = 0; frame < 4; ++frame) {
    target.Present(canvas.ConstView());
    cairo_surface_t* const image = images.Last();
    ASSERT_NE(image, nullptr);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < 5; ++y) {
      const auto* row = reinterpret_cast<const glow::Pixel*>(data + y * stride);
      for (int x = 0; x < 37; ++x) {
        ASSERT_EQ(row[x], canvas.View().At(x, y)) << x << "," << y;
      }
    }
    canvas.View().At(frame, 0) ^= 0xFFFFFF;  // the next frame differs
  }
}

TEST(SoftwareRendering, RenderNodeMeansAGpu) {
  struct Case {
    std::vector<std::string> devices;
    bool gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"card0"}, false},  // a display controller alone renders nothing
      {{"card0", "renderD128"}, true},
      {{"by-path", "renderD129"}, true},
  };
  for (const Case& c : cases) {
    const FakeDriDir dri(c.devices);
    EXPECT_EQ(HasGpuRenderNode(dri.Path()), c.gpu) << ::testing::PrintToString(c.devices);
  }
  EXPECT_FALSE(HasGpuRenderNode("/nonexistent/dri"));
}

TEST(SoftwareRendering, UsersRendererChoiceIsKept) {
  const FakeDriDir noGpu({"card0"});
  ::setenv("GSK_RENDERER", "gl", 1);
  EXPECT_FALSE(PreferSoftwareRendererWithoutGpu(noGpu.Path()));
  EXPECT_STREQ(std::getenv("GSK_RENDERER"), "gl");
  ::unsetenv("GSK_RENDERER");
}

TEST(SoftwareRendering, WithoutAGpuChoosesCairoAndNoGl) {
  struct Case {
    std::vector<std::string> devices;
    const char* usersGdkDebug;  // nullptr: not set
    bool chosen;
    const char* gskRenderer;  // as the call leaves them; nullptr: not set
    const char* gdkDebug;
  };
  const Case cases[] = {
      {{"card0"}, nullptr, true, "cairo", "gl-disable"},
      {{}, nullptr, true, "cairo", "gl-disable"},
      {{"card0"}, "interactive", true, "cairo", "interactive"},  // the user's flags stay
      {{"card0", "renderD128"}, nullptr, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.devices) +
                 " GDK_DEBUG=" + (c.usersGdkDebug != nullptr ? c.usersGdkDebug : "(unset)"));
    ::unsetenv("GSK_RENDERER");
    ::unsetenv("GDK_DEBUG");
    if (c.usersGdkDebug != nullptr) {
      ::setenv("GDK_DEBUG", c.usersGdkDebug, 1);
    }
    const FakeDriDir dri(c.devices);
    EXPECT_EQ(PreferSoftwareRendererWithoutGpu(dri.Path()), c.chosen);
    const auto expectVariable = [](const char* name, const char* expected) {
      const char* actual = std::getenv(name);
      if (expected == nullptr) {
        EXPECT_EQ(actual, nullptr) << name << "=" << actual;
      } else {
        EXPECT_STREQ(actual, expected) << name;
      }
    };
    expectVariable("GSK_RENDERER", c.gskRenderer);
    expectVariable("GDK_DEBUG", c.gdkDebug);
  }
  ::unsetenv("GSK_RENDERER");
  ::unsetenv("GDK_DEBUG");
}

}  // namespace
}  // namespace gtk_shell
