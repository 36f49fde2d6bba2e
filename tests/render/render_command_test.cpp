// The command in-process, where a test can play the part of the process around it.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/test_support.h"
#include "tools/render_command.h"

namespace render {
namespace {

bool AlwaysStop() {
  return true;
}

TEST(RenderCommand, StopRequestedBeforeAFrameEndsTheRunWithNoFileLeft) {
  const auto folder = render_test::FreshTestDir();
  const std::string output = (folder / "out.png").string();
  const std::string log = (folder / "spots.jsonl").string();
  const std::vector<std::string_view> arguments{"--size",   "16x16", "--frames",    "5",
                                                "--output", output,  "--spots-log", log};
  std::ostringstream out;
  std::ostringstream err;
  CommandEnvironment environment;
  environment.stopRequested = AlwaysStop;
  EXPECT_EQ(RunRenderCommand(arguments, out, err, environment), EXIT_STATUS_FAILURE);
  EXPECT_EQ(err.str(), "quorvel-render: interrupted before frame 1 of 5\n");
  EXPECT_EQ(render_test::FileNames(folder), std::set<std::string>{});
}

}  // namespace
}  // namespace render
