// Tests of the GTK program's pieces that need no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/command_line.h"
#include "linux/gtk_mnemonic.h"
#include "linux/software_rendering.h"

namespace gtk_shell {
namespace {

TEST(MenuText, WindowsMnemonicBecomesGtkMnemonic) {
  EXPECT_EQ(GtkMnemonicFromWindows("关于 Quorvel(&A)..."), "关于 Quorvel(_A)...");
  EXPECT_EQ(GtkMnemonicFromWindows("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(GtkMnemonicFromWindows("snake_case &x"), "snake__case _x");
  EXPECT_EQ(GtkMnemonicFromWindows("trailing &"), "trailing &");
}

ProgramCommand ParseProgram(std::vector<std::string_view> arguments) {
  return ParseProgramCommandLine(arguments);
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
  const std::string help = ProgramUsageText();
  EXPECT_TRUE(help.starts_with("Usage: quorvel [OPTION]...\n")) << help;
  for (const cli::Option<ProgramCommand>& option : ProgramOptions()) {
    EXPECT_NE(help.find("  " + std::string(option.name)), std::string::npos) << option.name;
  }
  EXPECT_EQ(ProgramVersionText().rfind("quorvel ", 0), 0u);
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
