// quorvel-render(1) as the build writes it: every row of the option table that --help reads is in
// the page's synopsis and option list, and roff's control characters in the table's texts are
// escaped. The page's form is checked by groff, mandoc and man in tests/linux.
#include <string>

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
    const std::string words = RoffText(option.help.substr(1, option.help.find(' ', 8) - 1));
    EXPECT_EQ(list.find(words, at), at + tag.size() + 1) << words;
  }
  EXPECT_EQ(page.find('%'), std::string::npos) << "a mark of the template is left";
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
