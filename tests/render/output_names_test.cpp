/*
 * Checks the file name made for a numbered frame: six digits with leading zeros, placed before a
 * .png extension in the folder of the output.
 */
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
  // Only a final .png goes, in either case: a.png.png keeps its first one, and picture.jpg stays
  // whole.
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
  }
}

}  // namespace
}  // namespace render
