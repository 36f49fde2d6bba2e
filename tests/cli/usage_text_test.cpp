// The one usage layout, and the one line of a refusal.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "cli/option_table.h"

namespace cli {
namespace {

// The layout depends on the option table alone, so the settings type can be empty.
struct Settings {};

// Each option needs a function to apply its value. These tests lay out text and parse no
// arguments, so it has nothing to do.
void Ignore(Settings&, std::string_view) {}

using TestOption = Option<Settings>;

// The second field names the option's value, and an empty one marks a flag. Here --size alone
// takes a value, which is enough for the heading to mention the --option=value form.
constexpr std::array WITH_VALUES{
    TestOption{"--size", "WxH", "canvas size in pixels", Ignore},
    TestOption{"--every-frame", "", "also write each frame", Ignore},
    HelpOption<Settings>(),
    VersionOption<Settings>(),
};

// No entry takes a value, so the heading must leave out --option=value.
constexpr std::array FLAGS_ONLY{
    TestOption{"--fullscreen", "", "start in full screen", Ignore},
    HelpOption<Settings>(),
};

// The summary brings its own line ends. The last field is the epilogue; when it is empty the text
// ends with the options, without an extra blank line.
constexpr Usage USAGE{"quorvel-test", "Tests the layout.\nOn two lines.\n", ""};

// The two syntaxes differ in all four fields, but the expected headings differ by the dash form
// alone.
constexpr Syntax TWO_DASHES{DashForms::TwoOnly, Repeats::Refused, FollowingValue::NotAnOption,
                            Answers::AtOnce};
constexpr Syntax ONE_OR_TWO_DASHES{DashForms::OneOrTwo, Repeats::Applied, FollowingValue::Anything,
                                   Answers::AfterEveryArgument};

TEST(UsageLayout, HeaderSummaryThenOptionsInOneColumnTwoSpacesAfterTheWidest) {
  // The name column is as wide as its longest entry. --every-frame has 13 characters and --size
  // WxH has 10, so after the indent of 2 and the gap of 2 every description starts 17 characters
  // in.
  EXPECT_EQ(UsageText(USAGE, TWO_DASHES, std::span<const TestOption>(WITH_VALUES)),
            "Usage: quorvel-test [OPTION]...\n"
            "Tests the layout.\n"
            "On two lines.\n"
            "\n"
            "Options (also written --option=value):\n"
            "  --size WxH     canvas size in pixels\n"
            "  --every-frame  also write each frame\n"
            "  --help         show this help and exit\n"
            "  --version      show the version and exit\n");
}

TEST(UsageLayout, TheHeadingSaysWhichFormsTheSyntaxTakes) {
  // Cuts out the line that starts at "Options". The search is case-sensitive, so the [OPTION] of
  // the usage line before it does not match.
  const auto heading = [](const Syntax& syntax, std::span<const TestOption> options) {
    const std::string text = UsageText(USAGE, syntax, options);
    const std::size_t start = text.find("Options");
    return text.substr(start, text.find('\n', start) - start);
  };
  EXPECT_EQ(heading(TWO_DASHES, WITH_VALUES), "Options (also written --option=value):");
  EXPECT_EQ(heading(ONE_OR_TWO_DASHES, WITH_VALUES),
            "Options (one dash or two; also written --option=value):");
  EXPECT_EQ(heading(TWO_DASHES, FLAGS_ONLY), "Options:");
  EXPECT_EQ(heading(ONE_OR_TWO_DASHES, FLAGS_ONLY), "Options (one dash or two):");
}

TEST(UsageLayout, AnEpilogueFollowsAfterABlankLine) {
  const Usage usage{"quorvel-test", "Tests.\n", "Exit status: 0.\n"};
  // The widest name is now --fullscreen with 12 characters, so the descriptions move to 16
  // characters in: the column follows the table and is not fixed.
  EXPECT_EQ(UsageText(usage, TWO_DASHES, std::span<const TestOption>(FLAGS_ONLY)),
            "Usage: quorvel-test [OPTION]...\n"
            "Tests.\n"
            "\n"
            "Options:\n"
            "  --fullscreen  start in full screen\n"
            "  --help        show this help and exit\n"
            "\n"
            "Exit status: 0.\n");
}

TEST(RefusalLine, NamesTheProgramAndPointsToItsHelp) {
  EXPECT_EQ(RefusalLine("quorvel-saver", "unknown option '--bogus'"),
            "quorvel-saver: unknown option '--bogus' (see quorvel-saver --help)");
}

}  // namespace
}  // namespace cli
