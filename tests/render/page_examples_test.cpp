// The renderer's examples in docs/quorvel-render.md, run as written, one line at a time, each in an
// empty folder with the built quorvel-render first on the PATH: a reader who copies a line gets
// what it says.
#include <filesystem>
#include <regex>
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

}  // namespace
}  // namespace render
