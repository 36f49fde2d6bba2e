// Outputs as careful Unix tools write them: regular files replaced whole with their mode, owner
// and links kept; devices, FIFOs and sockets written in place and never replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "render/atomic_file.h"
#include "render/output_file.h"
#include "render/render_error.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::FileNames;
using render_test::FreshTestDir;
using render_test::ReadBytes;
using render_test::WriteBytes;
using Names = std::set<std::string>;

void WriteThroughOutput(const fs::path& target, const std::string& text) {
  OutputFile file(target, stdout);
  std::fputs(text.c_str(), file.Stream());
  file.Commit();
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

bool IsRoot() {
  return ::geteuid() == 0;
}

TEST(Outputs, ExistingFileKeepsItsMode) {
  const auto folder = FreshTestDir();
  for (const mode_t mode : {0600, 0640, 0644, 0755, 0700}) {
    const fs::path target = folder / ("mode-" + std::to_string(mode));
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    WriteThroughOutput(target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ModeOf(target) & 07777, mode) << std::oct << mode;
  }
}

TEST(Outputs, ExistingFileKeepsItsOwnerWhereTheProcessMayGiveItAway) {
  if (!IsRoot()) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  const auto folder = FreshTestDir();
  const fs::path target = folder / "owned.png";
  WriteBytes(target, "old");
  constexpr uid_t NOBODY = 65534;
  ASSERT_EQ(::chown(target.c_str(), NOBODY, NOBODY), 0);
  WriteThroughOutput(target, "new");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, NOBODY);
  EXPECT_EQ(status.st_gid, NOBODY);
}

// The link stays as it was; the file at its end gets the new bytes.
TEST(Outputs, SymbolicLinksAreFollowedAndKept) {
  struct Case {
    const char* name;
    const char* linkText;        // what the link "out.png" holds
    const char* finalFile;       // the file that must end up with the new bytes
    const char* secondLink;      // a link the first points at, or nullptr
    const char* secondLinkText;  // what that second link holds
  };
  const Case cases[] = {
      {"relative", "pictures/real.png", "pictures/real.png", nullptr, nullptr},
      {"dangling", "pictures/new.png", "pictures/new.png", nullptr, nullptr},
      {"chain", "pictures/hop.png", "pictures/deeper/real.png", "pictures/hop.png",
       "deeper/real.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshTestDir() / c.name;
    fs::create_directories(folder / "pictures" / "deeper");
    if (std::string(c.name) != "dangling") {
      WriteBytes(folder / c.finalFile, "old");
    }
    if (c.secondLink != nullptr) {
      fs::create_symlink(c.secondLinkText, folder / c.secondLink);
    }
    fs::create_symlink(c.linkText, folder / "out.png");
    WriteThroughOutput(folder / "out.png", "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "out.png")));
    EXPECT_EQ(fs::read_symlink(folder / "out.png"), c.linkText);
    EXPECT_EQ(ReadBytes(folder / c.finalFile), "new");
    EXPECT_EQ(FileNames(folder), (Names{"out.png", "pictures"}));
  }
  // An absolute link, to a file in another folder.
  const auto folder = FreshTestDir() / "absolute";
  fs::create_directories(folder / "elsewhere");
  WriteBytes(folder / "elsewhere" / "real.png", "old");
  fs::create_symlink(folder / "elsewhere" / "real.png", folder / "out.png");
  WriteThroughOutput(folder / "out.png", "new");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "out.png")));
  EXPECT_EQ(ReadBytes(folder / "elsewhere" / "real.png"), "new");
  EXPECT_EQ(FileNames(folder / "elsewhere"), Names{"real.png"});
}

TEST(Outputs, LinkLoopIsRefused) {
  const auto folder = FreshTestDir();
  fs::create_symlink("b", folder / "a");
  fs::create_symlink("a", folder / "b");
  try {
    OutputFile file(folder / "a", stdout);
    ADD_FAILURE() << "a loop of links was accepted";
  } catch (const RenderError& error) {
    EXPECT_NE(std::string(error.what()).find("Too many levels of symbolic links"),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "a")));
}

// Every name the file system takes can be written: the temporary name is shortened to fit.
TEST(Outputs, EveryValidNameLengthCanBeWritten) {
  const auto folder = FreshTestDir();
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  for (long length = 1; length <= nameMax; ++length) {
    const std::string name(static_cast<std::size_t>(length), 'n');
    ASSERT_NO_THROW(WriteThroughOutput(folder / name, "bytes")) << "name of " << length;
    EXPECT_EQ(ReadBytes(folder / name), "bytes");
    fs::remove(folder / name);
  }
  EXPECT_EQ(FileNames(folder), Names{});
}

TEST(Outputs, ShortenedTemporaryNamesKeepWholeCharacters) {
  struct Case {
    std::string fileName;
    std::size_t nameMax;
    std::string expected;
  };
  const std::string han = "\xE5\x85\x89";  // 光, three bytes
  const Case cases[] = {
      {"glow.png", 255, ".glow.png.42.0.tmp"},
      {std::string(250, 'a'), 255, "." + std::string(245, 'a') + ".42.0.tmp"},
      // 1 + 3 * 3 = 10 bytes of prefix would leave 9 for the suffix; 9 bytes cut the third
      // character, which is dropped whole.
      {han + han + han, 18, "." + han + han + ".42.0.tmp"},
  };
  for (const Case& c : cases) {
    const std::string name = TemporaryFileName(c.fileName, 42, 0, c.nameMax);
    EXPECT_EQ(name, c.expected);
    EXPECT_LE(name.size(), c.nameMax);
  }
}

// A FIFO is written in place, for whoever reads it; it stays a FIFO.
TEST(Outputs, FifoIsWrittenInPlace) {
  const auto folder = FreshTestDir();
  const fs::path fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadBytes(fifo); });
  WriteThroughOutput(fifo, "through the pipe");
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(FileNames(folder), Names{"pipe"});
}

// Device nodes of our own, made in the scratch folder: the null device takes everything, the
// full one refuses with the system's reason, and both stay devices.
TEST(Outputs, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
  if (!IsRoot()) {
    GTEST_SKIP() << "making device nodes needs root";
  }
  const auto folder = FreshTestDir();
  const fs::path null = folder / "null";
  const fs::path full = folder / "full";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  WriteThroughOutput(null, "discarded");
  try {
    WriteThroughOutput(full, "no room");
    ADD_FAILURE() << "writing to the full device succeeded";
  } catch (const RenderError& error) {
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(S_ISCHR(ModeOf(null)));
  EXPECT_TRUE(S_ISCHR(ModeOf(full)));
  EXPECT_EQ(FileNames(folder), (Names{"full", "null"}));
}

}  // namespace
}  // namespace render
