// A file appears whole or not at all, and no temporary file outlives the writer.
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "render/atomic_file.h"
#include "render/render_error.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FileNames;
using render_test::FreshTestDir;
using render_test::ReadBytes;
using render_test::WriteBytes;
using Names = std::set<std::string>;

// Takes AtomicFile through its whole life in real folders: bytes go to a temporary file beside the
// target, Commit puts that file in the target's place, and destruction without Commit removes it.
// Folder listings are compared as well as contents, since a leftover temporary file shows only
// there. The inner braces end the writer's life before the final checks.
TEST(AtomicFile, TargetKeepsItsOldBytesUntilCommitThenHasTheNewOnes) {
  const auto folder = FreshTestDir();
  const auto target = folder / "picture.png";
  WriteBytes(target, "old");
  {
    AtomicFile file(target);
    std::fputs("new bytes", file.Stream());
    // Without the flush the bytes could still sit in the stdio buffer, and reading "old" would not
    // show that they went to another file.
    std::fflush(file.Stream());
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(file.TemporaryPath().parent_path(), folder);
    EXPECT_EQ(FileNames(folder).size(), 2u);
    file.Commit();
  }
  EXPECT_EQ(ReadBytes(target), "new bytes");
  EXPECT_EQ(FileNames(folder), Names{"picture.png"});
}

TEST(AtomicFile, DroppedWithoutCommitLeavesNoFile) {
  const auto folder = FreshTestDir();
  {
    AtomicFile file(folder / "never.png");
    std::fputs("partial", file.Stream());
    EXPECT_EQ(FileNames(folder).size(), 1u);
  }
  EXPECT_EQ(FileNames(folder), Names{});
}

TEST(AtomicFile, MovedWriterCommitsOnceAndTheOldOneRemovesNothing) {
  const auto folder = FreshTestDir();
  {
    AtomicFile first(folder / "moved.txt");
    std::fputs("moved", first.Stream());
    // Both writers are destroyed after the commit, so a moved-from writer that still held a path
    // could delete something here.
    AtomicFile second = std::move(first);
    second.Commit();
  }
  EXPECT_EQ(ReadBytes(folder / "moved.txt"), "moved");
  EXPECT_EQ(FileNames(folder), Names{"moved.txt"});
}

TEST(AtomicFile, UnwritablePlacesAreRefusedAtCreation) {
  const auto folder = FreshTestDir();
  std::filesystem::create_directory(folder / "sub");
  // In turn: a parent that does not exist, a path that is a folder, and a path with no file name.
  const std::filesystem::path places[] = {folder / "missing" / "x.png", folder / "sub",
                                          folder / "sub/"};
  for (const auto& place : places) {
    try {
      AtomicFile file(place);
      ADD_FAILURE() << "accepted " << place;
    } catch (const RenderError& error) {
      EXPECT_NE(std::string(error.what()).find(place.string()), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(FileNames(folder), Names{"sub"});
  EXPECT_EQ(FileNames(folder / "sub"), Names{});
}

// When the rename fails the error is reported and the temporary file does not stay behind.
TEST(AtomicFile, FailedCommitThrowsAndRemovesTheTemporaryFile) {
  const auto folder = FreshTestDir();
  AtomicFile file(folder / "target");
  std::fputs("bytes", file.Stream());
  // A file cannot be renamed over a folder, which makes Commit fail. The folder must come after
  // the writer, because one already there is refused at creation.
  std::filesystem::create_directory(folder / "target");
  WriteBytes(folder / "target" / "occupant", "keeps the folder non-empty");
  EXPECT_THROW(file.Commit(), RenderError);
  EXPECT_EQ(FileNames(folder), Names{"target"});
}

}  // namespace
}  // namespace render
