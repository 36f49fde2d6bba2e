#include <gtest/gtest.h>

#include "render/output_names.h"

namespace render {
namespace {

struct FrameFileCase {
  const char* output;
  std::uint32_t frame;
  const char* expected;
};

TEST(FrameFilePath, NumbersFramesBesideTheOutputWithoutItsPngExtension) {
  const FrameFileCase cases[] = {
      {"quorvel.png", 1, "quorvel-000001.png"},
      {"out/anim.png", 42, "out/anim-000042.png"},
      {"out/anim.PNG", 7, "out/anim-000007.png"},
      {"/abs/glow.png", 999999, "/abs/glow-999999.png"},
      {"folder.png/noext", 3, "folder.png/noext-000003.png"},
      {"picture.jpg", 10, "picture.jpg-000010.png"},
      {"a.png.png", 5, "a.png-000005.png"},
  };
  for (const FrameFileCase& c : cases) {
    EXPECT_EQ(FrameFilePath(c.output, c.frame), std::filesystem::path(c.expected)) << c.output;
    // Read back, each name is the frame it was made for.
    EXPECT_EQ(FrameNumberOf(c.output, std::filesystem::path(c.expected).filename().string()),
              c.frame)
        << c.output;
  }
}

// Only the exact form FrameFilePath writes names a frame: the output's stem, a dash, six digits,
// ".png".
TEST(FrameNumberOf, ReadsOnlyTheNamesFrameFilePathWrites) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"o-000002.png", 2},
      {"o-000000.png", 0},
      {"o-00002.png", std::nullopt},
      {"o-0000002.png", std::nullopt},
      {"o-00000x.png", std::nullopt},
      {"o-000002.PNG", std::nullopt},
      {"p-000002.png", std::nullopt},
      {"o000002.png", std::nullopt},
      {"oo-000002.png", std::nullopt},
  };
  for (const auto& [name, frame] : cases) {
    EXPECT_EQ(FrameNumberOf("dir/o.png", name), frame) << name;
  }
}

}  // namespace
}  // namespace render
