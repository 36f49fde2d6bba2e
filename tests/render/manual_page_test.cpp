// quorvel-render(1) as the build writes it: every row of the option table that --help reads is in
// the page's synopsis and option list, and roff's control characters in the table's texts are
// escaped. The page's form is checked by groff, mandoc and man in tests/linux.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "render/manual_page.h"
#include "render/render_options.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

TEST(ManualPage, NamesEveryOptionOfTheTableInItsSynopsisAndOptionList) {
  const std::string page = render_test::ReadBytes(QUORVEL_RENDER_MAN_PAGE);
  const std::size_t options = page.find("\n.SH OPTIONS\n");
  const std::size_t description = page.find("\n.SH DESCRIPTION\n");
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(description, std::string::npos);
  const std::string synopsis = page.substr(0, description);
  const std::string list = page.substr(options);
  for (const cli::Option<RenderOptions>& option : OptionTable()) {
    SCOPED_TRACE(std::string(option.name));
    const std::string name = RoffText(option.name);
    const std::string tag = option.valueName.empty() ? "\n.TP\n.B " + name + "\n"
                                                     : "\n.TP\n.BI " + name + " \" " +
                                                           RoffText(option.valueName) + "\"\n";
    const std::size_t at = list.find(tag);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(synopsis.find(name), std::string::npos);
    // The help follows the tag (its first letter may be made a capital), so the text is the
    // table's, not a copy of it.
    const std::string help = cli::HelpText(option.Info());
    const std::string words = RoffText(help.substr(1, help.find(' ', 8) - 1));
    EXPECT_EQ(list.find(words, at), at + tag.size() + 1) << words;
  }
  EXPECT_EQ(page.find('%'), std::string::npos) << "a mark of the template is left";
}

// A range is written once, in its row: changed there, the help, the refusal and the page all say
// the new one, and the parser holds to it.
TEST(ManualPage, ARangeChangedInTheTableIsWhatTheHelpTheRefusalAndThePageSay) {
  std::vector<cli::Option<RenderOptions>> table(OptionTable().begin(), OptionTable().end());
  const auto frames = std::find_if(table.begin(), table.end(),
                                   [](const auto& option) { return option.name == "--frames"; });
  ASSERT_NE(frames, table.end());
  ASSERT_EQ(frames->value.max, MAX_FRAMES);
  frames->value.max = 500000;
  const std::span<const cli::Option<RenderOptions>> changed(table);
  const cli::Syntax syntax;

  const std::string help = cli::UsageText({"quorvel-render", "", ""}, syntax, changed);
  EXPECT_NE(help.find("frames to render, 1 to 500000 (default 1)\n"), std::string::npos) << help;
  EXPECT_EQ(help.find("999999"), std::string::npos) << help;

  const std::string page = ManualOptionList(cli::InfoOf(changed));
  EXPECT_NE(page.find("Frames to render, 1 to 500000 (default 1).\n"), std::string::npos) << page;

  RenderOptions options;
  const std::vector<std::string_view> tooMany = {"--frames", "600000"};
  try {
    cli::ParseOptions(tooMany, syntax, changed, options);
    ADD_FAILURE() << "600000 frames accepted";
  } catch (const cli::UsageError& error) {
    EXPECT_STREQ(error.what(), "--frames must be a whole number from 1 to 500000, got '600000'");
  }
  const std::vector<std::string_view> most = {"--frames", "500000"};
  EXPECT_EQ(cli::ParseOptions(most, syntax, changed, options), cli::Answer::Run);
  EXPECT_EQ(options.frames, 500000u);
}

TEST(ManualPage, EscapesWhatRoffWouldReadAsControl) {
  EXPECT_EQ(RoffText("--video-rate"), "\\-\\-video\\-rate");
  EXPECT_EQ(RoffText("a\\b"), "a\\eb");
  EXPECT_EQ(RoffText(".mkv holds any"), "\\&.mkv holds any");
  EXPECT_EQ(RoffText("'quoted'"), "\\&'quoted'");
}

TEST(ManualPage, RefusesATemplateWithoutItsMarks) {
  EXPECT_THROW(FillManualPage(".TH X 1\n%OPTION_LIST%\n"), std::invalid_argument);
  const std::string page = FillManualPage("%OPTION_SYNOPSIS%\n.SH OPTIONS\n%OPTION_LIST%\n");
  EXPECT_NE(page.find(".B quorvel-render\n"), std::string::npos);
  EXPECT_NE(page.find("\\-\\-loop"), std::string::npos);
}

}  // namespace
}  // namespace render
