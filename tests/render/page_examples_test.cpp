// The renderer's examples and recipes in docs/quorvel-render.md, run as written, one line at a
// time, each in an empty folder with the built quorvel-render first on the PATH: a reader who
// copies a line gets what it says. The recipes are the manual page's too.
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::ProcessResult;

// The lines of the first ```sh block of the renderer's page's "Examples" section.
std::vector<std::string> PageExamples() {
  const std::string page =
      render_test::ReadBytes(fs::path(QUORVEL_SOURCE_DIR) / "docs" / "quorvel-render.md");
  const std::size_t section = page.find("\n## Examples\n");
  const std::size_t start = page.find("```sh\n", section);
  const std::size_t end = page.find("```\n", start + 6);
  std::vector<std::string> lines;
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos) {
    return lines;
  }
  for (const std::string& line : render_test::Lines(page.substr(start + 6, end - start - 6))) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The files a command names after --output, --video, --animation and --spots-log, "-" aside.
std::vector<std::string> NamedOutputs(const std::string& command) {
  static const std::regex OUTPUT("--(output|video|animation|spots-log)[ =]([^ ]+)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(command.begin(), command.end(), OUTPUT), end; it != end; ++it) {
    if ((*it)[2] != "-") {
      names.push_back((*it)[2]);
    }
  }
  return names;
}

TEST(PageExamples, EveryLineRunsAsWrittenInAnEmptyFolder) {
  const std::vector<std::string> examples = PageExamples();
  ASSERT_GE(examples.size(), 5u) << "the examples of docs/quorvel-render.md were not found";
  const std::string path =
      render_test::RendererPath().parent_path().string() + ":" + std::getenv("PATH");
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const std::string& example = examples[i];
    SCOPED_TRACE(example);
    ASSERT_NE(example.find("quorvel-render "), std::string::npos);
    const fs::path work = render_test::FreshTestDir() / std::to_string(i + 1);
    fs::create_directories(work);
    const ProcessResult result = render_test::RunProcess(
        {"/usr/bin/env", "PATH=" + path, "/bin/bash", "-e", "-o", "pipefail", "-c", example}, work);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("quorvel-render: "), std::string::npos) << result.err;
    for (const std::string& name : NamedOutputs(example)) {
      EXPECT_TRUE(fs::is_regular_file(work / name)) << name;
    }
  }
}

// The commands of the renderer's page's recipe table (its rows' second cells).
std::vector<std::string> PageRecipes() {
  const std::string page =
      render_test::ReadBytes(fs::path(QUORVEL_SOURCE_DIR) / "docs" / "quorvel-render.md");
  const std::size_t start = page.find("\n## Recipes\n");
  const std::size_t end = page.find("\n\n", page.find("\n|", start) + 1);
  std::vector<std::string> commands;
  static const std::regex ROW("^\\|.*\\| `(quorvel-render [^`]*)` \\|$");
  if (start == std::string::npos) {
    return commands;
  }
  for (const std::string& line : render_test::Lines(page.substr(start, end - start))) {
    std::smatch match;
    if (std::regex_match(line, match, ROW)) {
      commands.push_back(match[1]);
    }
  }
  return commands;
}

// The commands of the manual page's RECIPES section, as man shows them.
std::vector<std::string> ManualRecipes() {
  const std::string page = render_test::ReadBytes(QUORVEL_RENDER_MAN_PAGE);
  const std::size_t start = page.find("\n.SH RECIPES\n");
  const std::size_t end = page.find("\n.SH ", start + 1);
  std::vector<std::string> commands;
  bool example = false;
  for (const std::string& line : render_test::Lines(page.substr(start, end - start))) {
    if (line == ".EX" || line == ".EE") {
      example = line == ".EX";
    } else if (example) {
      commands.push_back(std::regex_replace(line, std::regex("\\\\-"), "-"));
    }
  }
  return commands;
}

// The value of `--option VALUE` in a command; empty when it has none.
std::string OptionValue(const std::string& command, const std::string& option) {
  std::smatch match;
  return std::regex_search(command, match, std::regex(option + " ([^ ]+)")) ? match[1].str() : "";
}

TEST(PageRecipes, TheManualPageGivesTheSameAndEachRunsAsWrittenWithFewerFrames) {
  const std::vector<std::string> recipes = PageRecipes();
  ASSERT_EQ(recipes.size(), 4u) << "the recipe table of docs/quorvel-render.md was not found";
  EXPECT_EQ(ManualRecipes(), recipes);
  const std::string path =
      render_test::RendererPath().parent_path().string() + ":" + std::getenv("PATH");
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    // 2.5 s of each clip: long enough for its loop and a second keyframe.
    const std::string command =
        std::regex_replace(recipes[i], std::regex("--frames [0-9]+"), "--frames 25");
    SCOPED_TRACE(command);
    const fs::path work = render_test::FreshTestDir() / std::to_string(i + 1);
    fs::create_directories(work);
    const ProcessResult result = render_test::RunProcess(
        {"/usr/bin/env", "PATH=" + path, "/bin/bash", "-e", "-c", command}, work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> outputs = NamedOutputs(command);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(render_test::FileNames(work), std::set<std::string>{outputs[0]})
        << "the clip and nothing else";
    if (const std::string rate = OptionValue(command, "--video-rate"); !rate.empty()) {
      const ProcessResult probed = render_test::RunProcess(
          {QUORVEL_FFPROBE_EXE, "-v", "error", "-select_streams", "v:0", "-show_entries",
           "stream=r_frame_rate:format=duration", "-of", "default=noprint_wrappers=1", outputs[0]},
          work);
      EXPECT_NE(probed.out.find("r_frame_rate=" + rate + "/1\n"), std::string::npos) << probed.out;
      EXPECT_NE(probed.out.find("duration=2.5"), std::string::npos) << probed.out;
    } else {
      const ProcessResult checked =
          render_test::RunProcess({QUORVEL_WEBPINFO_EXE, "-quiet", outputs[0]}, work);
      EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    }
  }
}

}  // namespace
}  // namespace render
