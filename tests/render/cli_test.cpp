// The real quorvel-render executable, end to end: files written, what is printed, exit status.
#include <signal.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "glow/random.h"
#include "glow/spot.h"
#include "render/animation_writer.h"
#include "render/png_io.h"
#include "render/render_options.h"
#include "render/spots_log.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::ExpectOneLineFailure;
using render_test::FileNames;
using render_test::FreshTestDir;
using render_test::Lines;
using render_test::ProcessResult;
using render_test::ReadBytes;
using render_test::RunRenderer;
using render_test::WriteBytes;
using Names = std::set<std::string>;

// Finds the seed line at the start of the text or after any line break. A missing line is recorded
// as a failure without stopping the test, and the caller then goes on with 0.
std::uint32_t PrintedSeed(const std::string& out) {
  std::smatch match;
  // Group 1 takes only the start of the line, so the digits are group 2: "seed 77\n" gives 77.
  const std::regex seedLine("(^|\n)seed ([0-9]+)\n");
  if (!std::regex_search(out, match, seedLine)) {
    ADD_FAILURE() << "no seed line in: " << out;
    return 0;
  }
  return static_cast<std::uint32_t>(std::stoul(match[2]));
}

// The whole of standard output is compared, so one more message, or the two lines in another
// order, fails this test.
TEST(Cli, WritesAPngOfTheRequestedSizeAndPrintsTheSeed) {
  const auto work = FreshTestDir();
  const ProcessResult result = RunRenderer(
      {"--size", "50x30", "--seed", "77", "--frames", "3", "--output", "out.png"}, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "seed 77\nwrote out.png (50x30, frame 3)\n");
  EXPECT_EQ(result.err, "") << "progress is for terminals only";
  // Equality with the full set also catches a temporary file left beside the picture.
  EXPECT_EQ(FileNames(work), Names{"out.png"});
  EXPECT_EQ(ReadPng(work / "out.png").size, (glow::Size{50, 30}));
}

// The last frame's PNG is written when asked for, or when nothing else is: a clip alone leaves
// no quorvel.png beside it.
struct WrittenFiles {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  // Added after the size, seed and frame count that the test passes for every row.
  std::vector<std::string> arguments;
  // The folder's whole contents after the run, not just files that must be among them.
  Names files;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrittenFiles. Without it a failing row would be printed as raw bytes.
void PrintTo(const WrittenFiles& written, std::ostream* stream) {
  *stream << written.name;
}

class OnlyWhatWasAsked : public testing::TestWithParam<WrittenFiles> {};

TEST_P(OnlyWhatWasAsked, WritesTheseFilesAndNoOther) {
  const auto work = FreshTestDir();
  // Two frames are enough to tell numbered files from the last frame's picture: EveryFrameAlone
  // expects 000001 and 000002 and nothing else.
  std::vector<std::string> arguments{"--size", "16x8", "--seed", "1", "--frames", "2"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FileNames(work), GetParam().files);
  // The messages must not claim the default picture either. The numbered names, such as
  // quorvel-000001.png, do not contain this text and so do not trip the check.
  EXPECT_EQ(result.out.find("quorvel.png"), std::string::npos) << result.out;
}

// The lambda at the end turns each row's name into the test's suffix. The expected names are sets,
// so the order in which a row lists them does not matter.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OnlyWhatWasAsked,
    testing::Values(WrittenFiles{"VideoAlone", {"--video", "v.mp4"}, {"v.mp4"}},
                    WrittenFiles{"AnimationAlone", {"--animation", "a.webp"}, {"a.webp"}},
                    WrittenFiles{"EveryFrameAlone",
                                 {"--every-frame"},
                                 {"quorvel-000001.png", "quorvel-000002.png"}},
                    WrittenFiles{"VideoAndAnimation",
                                 {"--video", "v.webm", "--animation", "a.webp"},
                                 {"a.webp", "v.webm"}},
                    WrittenFiles{"VideoAndTheAskedPicture",
                                 {"--video", "v.mkv", "--output", "last.png"},
                                 {"last.png", "v.mkv"}},
                    WrittenFiles{"TheAskedPictureAlone", {"--output", "last.png"}, {"last.png"}}),
    [](const testing::TestParamInfo<WrittenFiles>& param) { return param.param.name; });

// Only the seed is given, so the size, the number of frames and the file name all come from the
// defaults. It is also given in the joined form, --seed=5, where most tests pass the option and
// its value as two arguments.
TEST(Cli, DefaultsWriteQuorvelPngAtTheWindowSizeAndFrameOneIsBlack) {
  const auto work = FreshTestDir();
  const ProcessResult result = RunRenderer({"--seed=5"}, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const RgbImage picture = ReadPng(work / "quorvel.png");
  EXPECT_EQ(picture.size, (glow::Size{768, 348}));
  EXPECT_TRUE(render_test::IsAllBlack(picture));
}

// Runs once without --seed, reads the number the program printed, and runs again with that number.
// Twelve frames matter: frame 1 is black whatever the seed, so a single frame would match even if
// the printed seed were wrong.
TEST(Cli, ClockSeedIsPrintedAndRepeatsTheRun) {
  const auto work = FreshTestDir();
  const std::vector<std::string> common{"--size", "64x32", "--frames", "12"};
  std::vector<std::string> first = common;
  first.insert(first.end(), {"--output", "clock.png"});
  const ProcessResult clockRun = RunRenderer(first, work);
  ASSERT_EQ(clockRun.exitCode, 0) << clockRun.err;
  const std::uint32_t seed = PrintedSeed(clockRun.out);

  std::vector<std::string> again = common;
  again.insert(again.end(), {"--seed", std::to_string(seed), "--output", "again.png"});
  ASSERT_EQ(RunRenderer(again, work).exitCode, 0);
  // Bytes, not pixels: nothing that changes from run to run, such as a time or the output's name,
  // may get into the PNG.
  EXPECT_EQ(ReadBytes(work / "clock.png"), ReadBytes(work / "again.png"));
}

// Three runs share all settings but the seed and the file name, so a difference between pictures
// can only come from the seed.
TEST(Cli, SameSeedGivesIdenticalFilesAndAnotherSeedDifferentPixels) {
  const auto work = FreshTestDir();
  const auto run = [&](const char* seed, const char* output) {
    const ProcessResult result = RunRenderer(
        {"--size", "80x40", "--frames", "15", "--seed", seed, "--output", output}, work);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  };
  run("123", "a.png");
  run("123", "b.png");
  run("124", "c.png");
  EXPECT_EQ(ReadBytes(work / "a.png"), ReadBytes(work / "b.png"));
  // Compared as pixels, because files that differ in their bytes could still hold the same
  // picture.
  EXPECT_NE(ReadPng(work / "a.png").pixels, ReadPng(work / "c.png").pixels);
}

// With no disc drawn and a black start, the glow has nothing to spread, so twenty frames later the
// canvas must still be black. No seed is given, as the result may not depend on it.
TEST(Cli, NoSpotsOnBlackStaysBlackAndLogsNoSpot) {
  const auto work = FreshTestDir();
  const ProcessResult result = RunRenderer({"--size", "40x20", "--frames", "20", "--no-spots",
                                            "--spots-log", "spots.jsonl", "--output", "o.png"},
                                           work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(render_test::IsAllBlack(ReadPng(work / "o.png")));
  // Twenty frames without discs must give an empty log, not twenty lines that say there was none.
  EXPECT_EQ(ReadBytes(work / "spots.jsonl"), "");
}

// One parsed line of the log. The colours stay text, a # and six hexadecimal digits, so that they
// can be compared with what FormatColour returns.
struct LoggedSpot {
  std::uint32_t frame;
  int x;
  int y;
  int radius;
  std::string pen;
  std::string brush;
};

// Turns the log into one LoggedSpot a line, in the order of the file. A line of another form is
// reported and left out, so the result is then shorter than the log and a caller that checks the
// count stops there.
std::vector<LoggedSpot> ParseSpotsLog(const std::string& text) {
  // The two raw strings join into one pattern. They need the delimiter "re" because the pattern
  // itself contains a parenthesis followed by a quote, which would end a plain raw string. Key
  // order, spacing and capital hexadecimal digits are all fixed by it, and the numbers allow no
  // minus sign.
  const std::regex line(
      R"re(\{"frame": ([0-9]+), "x": ([0-9]+), "y": ([0-9]+), "radius": ([0-9]+), )re"
      R"re("pen": "(#[0-9A-F]{6})", "brush": "(#[0-9A-F]{6})"\})re");
  std::vector<LoggedSpot> spots;
  for (const std::string& textLine : Lines(text)) {
    std::smatch match;
    // regex_match wants the whole line to fit, so text before or after the object is refused too.
    if (!std::regex_match(textLine, match, line)) {
      ADD_FAILURE() << "not a spots log line: " << textLine;
      continue;
    }
    // Groups 1 to 6 follow the order of the fields in LoggedSpot, so a change to either the
    // pattern or the struct has to keep the two in step.
    spots.push_back({static_cast<std::uint32_t>(std::stoul(match[1])), std::stoi(match[2]),
                     std::stoi(match[3]), std::stoi(match[4]), match[5], match[6]});
  }
  return spots;
}

// One line a frame, numbered from 1, inside the canvas, and the same discs the engine's pure
// choice gives for the seed; the first disc shows in frame 2, not frame 1.
TEST(Cli, SpotsLogHasOneLineAFrameMatchingThePictures) {
  const auto work = FreshTestDir();
  constexpr int FRAMES = 30;
  const glow::Size size{96, 48};
  // The log and the numbered pictures come from the same run, so the discs in the one can be
  // looked up in the other.
  const ProcessResult result =
      RunRenderer({"--size", "96x48", "--seed", "4242", "--frames", std::to_string(FRAMES),
                   "--spots-log", "spots.jsonl", "--every-frame", "--output", "f.png"},
                  work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("wrote spots.jsonl (30 discs)\n"), std::string::npos) << result.out;
  const std::vector<LoggedSpot> logged = ParseSpotsLog(ReadBytes(work / "spots.jsonl"));
  // Has to stop the test: the lines below read the first entry, and the loop would pass on an
  // empty log without comparing anything.
  ASSERT_EQ(logged.size(), static_cast<std::size_t>(FRAMES));

  glow::CrtRandom random(4242);
  for (std::size_t i = 0; i < logged.size(); ++i) {
    const LoggedSpot& spot = logged[i];
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(spot.frame, i + 1);
    // Only the upper bounds need a check, since the pattern in ParseSpotsLog has already refused
    // negative coordinates.
    EXPECT_LT(spot.x, size.width);
    EXPECT_LT(spot.y, size.height);
    // The expected disc is worked out by calling the engine directly: first the draws from the
    // generator, then the choice made from them, with the same canvas size as the run.
    const glow::Spot chosen = glow::ChooseSpot(size, *glow::DrawSpotNumbers(size, random));
    EXPECT_EQ(spot.x, chosen.centre.x);
    EXPECT_EQ(spot.y, chosen.centre.y);
    EXPECT_EQ(spot.radius, chosen.radius);
    EXPECT_EQ(spot.pen, FormatColour(chosen.colours.pen));
    EXPECT_EQ(spot.brush, FormatColour(chosen.colours.brush));
  }

  EXPECT_TRUE(render_test::IsAllBlack(ReadPng(work / "f-000001.png")));
  const RgbImage second = ReadPng(work / "f-000002.png");
  // Looks at the centre of the first logged disc, which ties the coordinates in the log to the
  // place where the disc was really painted.
  EXPECT_NE(render_test::PixelAt(second, logged[0].x, logged[0].y), glow::PIXEL_BLACK);
}

// The numbered names are made from the output's own: its folder, its stem, a dash and six digits,
// then the extension, so out/anim.png gives out/anim-000001.png.
TEST(Cli, EveryFrameWritesNumberedFilesBesideTheOutput) {
  const auto work = FreshTestDir();
  // Made beforehand because the program refuses an output in a missing folder, as
  // OutputInMissingFolder below shows.
  std::filesystem::create_directory(work / "out");
  const ProcessResult result = RunRenderer(
      {"--size", "24x16", "--seed", "9", "--frames", "5", "--every-frame", "--output=out/anim.png"},
      work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FileNames(work / "out"),
            (Names{"anim.png", "anim-000001.png", "anim-000002.png", "anim-000003.png",
                   "anim-000004.png", "anim-000005.png"}));
  // The numbered files are reported as a range on one line, not one line a file.
  EXPECT_NE(result.out.find("wrote out/anim-000001.png to out/anim-000005.png (5 frames)\n"),
            std::string::npos)
      << result.out;
  // The plain output repeats the last frame. That frame 4 differs shows that the match is not due
  // to frames that all look alike, and that the numbering is not off by one.
  EXPECT_EQ(ReadPng(work / "out/anim.png").pixels, ReadPng(work / "out/anim-000005.png").pixels);
  EXPECT_NE(ReadPng(work / "out/anim-000004.png").pixels,
            ReadPng(work / "out/anim-000005.png").pixels);
}

// A single white pixel spreads to its eight neighbours and dims: the picture was glowed.
TEST(Cli, InputPictureSetsTheSizeAndIsGlowed) {
  const auto work = FreshTestDir();
  // The white pixel at (4, 3) is the exact middle of 9x7. One step of glow reaches columns 3 to 5
  // and rows 2 to 4, which leaves the corners untouched.
  RgbImage start = render_test::BlackImage({9, 7});
  render_test::PixelAt(start, 4, 3) = glow::PackRgb(255, 255, 255);
  render_test::SavePng(work / "start.png", start);
  // No size and no frame count are given: the picture supplies 9x7, and a single frame applies the
  // glow once. Without discs the clock's seed cannot change the result.
  const ProcessResult result =
      RunRenderer({"--input", "start.png", "--no-spots", "--output", "glowed.png"}, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("wrote glowed.png (9x7, frame 1)"), std::string::npos) << result.out;
  const RgbImage glowed = ReadPng(work / "glowed.png");
  // Stops here on a wrong size, because the coordinates used below only make sense in a 9x7
  // picture.
  ASSERT_EQ(glowed.size, start.size);
  const glow::Pixel centre = render_test::PixelAt(glowed, 4, 3);
  // Strictly between the two bounds: the pixel has lost light to its neighbours but has not gone
  // out.
  EXPECT_LT(glow::RedOf(centre), 255);
  EXPECT_GT(glow::RedOf(centre), 0);
  // Covers all nine pixels around the middle, the diagonal neighbours included; a glow that spread
  // only sideways and up and down would fail at the corners of this block.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_GT(glow::GreenOf(render_test::PixelAt(glowed, 4 + dx, 3 + dy)), 0) << dx << "," << dy;
    }
  }
  EXPECT_EQ(render_test::PixelAt(glowed, 0, 0), glow::PIXEL_BLACK);
  EXPECT_EQ(render_test::PixelAt(glowed, 8, 6), glow::PIXEL_BLACK);
}

// One refused command line. The complaint may be just a part of the message: some rows give only
// its beginning, where the rest is not what they are about.
struct FailingRun {
  const char* name;
  std::vector<std::string> arguments;
  const char* complaint;
};

// Shows the row as its name and command line, such as "BadSize: --size 12x --output out.png", so a
// failure can be repeated by hand.
void PrintTo(const FailingRun& run, std::ostream* stream) {
  *stream << run.name << ":";
  for (const std::string& argument : run.arguments) {
    *stream << " " << argument;
  }
}

// Every failure leaves the folder as it was: the earlier out.png untouched, no new or temporary
// file.
class CliFailure : public testing::TestWithParam<FailingRun> {};

// Every row runs in a folder with the same files prepared, whether it uses them or not, and the
// folder is compared before and after.
TEST_P(CliFailure, ExitsWith2OneLineAndLeavesNoFile) {
  const FailingRun& run = GetParam();
  const auto work = FreshTestDir();
  render_test::SavePng(work / "valid.png", render_test::BlackImage({30, 20}));
  const std::string valid = ReadBytes(work / "valid.png");
  WriteBytes(work / "text.png", "this is not a picture\n");
  // Half of a real PNG begins correctly and then breaks off, so it gets past the check that
  // refuses text.png and fails later, while the picture is being read.
  WriteBytes(work / "truncated.png", valid.substr(0, valid.size() / 2));
  // Plain text, so that any picture written over it would show in the bytes.
  WriteBytes(work / "out.png", "an earlier picture");
  std::filesystem::create_directory(work / "folder");
  // Taken after the files above are made and before the program runs, so that only what the
  // program leaves behind counts as a difference.
  const Names before = FileNames(work);

  const ProcessResult result = RunRenderer(run.arguments, work);
  ExpectOneLineFailure(result, run.complaint);
  EXPECT_EQ(FileNames(work), before);
  // The row that names this folder as its output might leave a temporary file inside it, so its
  // contents are checked separately.
  EXPECT_EQ(FileNames(work / "folder"), Names{});
  EXPECT_EQ(ReadBytes(work / "out.png"), "an earlier picture");
}

// Two of the --loop rows show how the fade is counted: seconds times frame rate. Two seconds are
// 20 frames when no rate is given, which is 10 a second, and 2 x 25 = 50 frames at --frame-rate
// 25, more than the clip's 40. The animation's limit is similar arithmetic: 50 frames a second
// last 20 ms each, while 51 would last about 19.6 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFailure,
    testing::Values(
        FailingRun{"MissingInput",
                   {"--input", "absent.png", "--output", "out.png"},
                   "cannot read 'absent.png': No such file"},
        FailingRun{"TextFileNamedPng",
                   {"--input", "text.png", "--output", "out.png"},
                   "cannot read 'text.png': not a PNG"},
        FailingRun{"TruncatedPng",
                   {"--input", "truncated.png", "--output", "out.png"},
                   "cannot read 'truncated.png'"},
        FailingRun{
            "FolderAsInput", {"--input", "folder", "--output", "out.png"}, "cannot read 'folder'"},
        FailingRun{"OutputInMissingFolder",
                   {"--size", "8x8", "--output", "nowhere/x.png"},
                   "cannot write 'nowhere/x.png'"},
        FailingRun{
            "OutputIsAFolder", {"--size", "8x8", "--output", "folder"}, "cannot write 'folder'"},
        // A line break in a name is shown as \x0A, so the refusal stays one line.
        FailingRun{"OutputNameWithALineBreak",
                   {"--size", "8x8", "--output", "no\nwhere/x.png"},
                   "cannot write 'no\\x0Awhere/x.png'"},
        // The log is checked before the first frame, so out.png is not replaced either.
        FailingRun{"SpotsLogInMissingFolder",
                   {"--size", "8x8", "--output", "out.png", "--spots-log", "nowhere/s.jsonl"},
                   "cannot write 'nowhere/s.jsonl'"},
        FailingRun{"BadSize", {"--size", "12x", "--output", "out.png"}, "--size must be WxH"},
        FailingRun{"VideoOfUnknownExtension",
                   {"--size", "8x8", "--output", "out.png", "--video", "v.avi"},
                   "--video 'v.avi': the file name must end in one of .mp4, .webm, .mkv"},
        FailingRun{"Vp9InMp4",
                   {"--output", "out.png", "--video", "v.mp4", "--video-codec", "vp9"},
                   "--video-codec vp9 cannot go in a .mp4 file"},
        FailingRun{"UnknownVideoCodec",
                   {"--video", "v.mkv", "--video-codec", "av1"},
                   "--video-codec must be one of h264, vp9, ffv1, got 'av1'"},
        FailingRun{"VideoInMissingFolder",
                   {"--size", "8x8", "--output", "out.png", "--video", "nowhere/v.mp4"},
                   "cannot write 'nowhere/v.mp4'"},
        FailingRun{"VideoToStandardOutput",
                   {"--size", "8x8", "--output", "out.png", "--video", "-"},
                   "a video cannot be written to standard output"},
        FailingRun{"SizeTheH264EncoderRefuses",
                   {"--size", "20000x2", "--output", "out.png", "--video", "v.mp4"},
                   "cannot write 'v.mp4': the H.264 encoder refuses a 20000x2 picture"},
        FailingRun{"AnimationNotWebp",
                   {"--size", "8x8", "--output", "out.png", "--animation", "a.gif"},
                   "--animation 'a.gif': the file name must end in .webp"},
        FailingRun{"AnimationInMissingFolder",
                   {"--size", "8x8", "--output", "out.png", "--animation", "nowhere/a.webp"},
                   "cannot write 'nowhere/a.webp'"},
        FailingRun{"SizeWebpCannotHold",
                   {"--size", "16384x2", "--output", "out.png", "--animation", "a.webp"},
                   "a WebP picture is at most 16383 pixels a side, not 16384x2"},
        // Every encoded output is checked before the first frame, the last one too.
        FailingRun{"AnimationUnwritableAfterAGoodVideo",
                   {"--size", "8x8", "--output", "out.png", "--video", "v.webm", "--animation",
                    "nowhere/a.webp"},
                   "cannot write 'nowhere/a.webp'"},
        FailingRun{"QualityWithoutVideoOrAnimation",
                   {"--size", "8x8", "--output", "out.png", "--quality", "50"},
                   "--quality needs --video or --animation"},
        FailingRun{"QualityOutOfRange",
                   {"--output", "out.png", "--video", "v.mp4", "--quality", "101"},
                   "--quality must be a whole number from 1 to 100, got '101'"},
        FailingRun{"FrameRateZero",
                   {"--output", "out.png", "--animation", "a.webp", "--frame-rate", "0"},
                   "--frame-rate must be a whole number of frames a second from 1 to 120"},
        // Browsers play frames shorter than 20 ms slower; a video keeps its 1 to 120.
        FailingRun{"FrameRateTooFastForAnAnimation",
                   {"--output", "out.png", "--animation", "a.webp", "--frame-rate", "51"},
                   "--frame-rate 51 is too fast for --animation: browsers play frames shorter "
                   "than 20 ms slower, so an animation takes at most 50 frames a second"},
        FailingRun{"FrameRateForTheVideoTooFastForTheAnimation",
                   {"--output", "out.png", "--video", "v.mp4", "--animation", "a.webp",
                    "--frame-rate", "120"},
                   "--frame-rate 120 is too fast for --animation"},
        FailingRun{"VideoOverTheOutput",
                   {"--output", "out.mp4", "--video", "./out.mp4"},
                   "--video and --output both name the same file 'out.mp4'"},
        FailingRun{"StandardOutputTwice",
                   {"--output", "-", "--spots-log", "-"},
                   "--spots-log and --output both name standard output"},
        FailingRun{"EveryFrameWithoutAnOutputFile",
                   {"--output", "-", "--every-frame"},
                   "--every-frame needs a file name for --output"},
        FailingRun{"VideoRateWithoutVideo",
                   {"--animation", "a.webp", "--video-rate", "30"},
                   "--video-rate needs --video"},
        FailingRun{"VideoRateAboveTheHighest",
                   {"--video", "v.mp4", "--video-rate", "121"},
                   "--video-rate must be a whole number of frames a second from 1 to 120"},
        FailingRun{"VideoRateZero", {"--video", "v.mp4", "--video-rate", "0"}, "--video-rate must"},
        FailingRun{"LoopOfNoTime", {"--video", "v.mp4", "--loop", "0"}, "--loop must be a whole"},
        FailingRun{"LoopOfASecondAndAHalf",
                   {"--video", "v.mp4", "--loop", "1.5"},
                   "--loop must be a whole number of seconds from 1 to 60, got '1.5'"},
        // The fade's frames are the clip's first: it cannot be longer than the clip.
        FailingRun{"LoopLongerThanTheClip",
                   {"--video", "v.mp4", "--frames", "15", "--loop", "2"},
                   "--loop 2 fades 20 frames, more than the 15 of --frames"},
        FailingRun{"LoopAtAFasterPace",
                   {"--video", "v.mp4", "--frames", "40", "--frame-rate", "25", "--loop", "2"},
                   "--loop 2 fades 50 frames, more than the 40 of --frames"},
        FailingRun{"LoopOfALastFrameAlone",
                   {"--frames", "30", "--loop", "1"},
                   "--loop needs --video, --animation or --every-frame"},
        FailingRun{"QualityOfALosslessVideo",
                   {"--video", "e.mkv", "--video-codec", "ffv1", "--quality", "90"},
                   "--quality has no part in --video-codec ffv1, which is lossless"},
        FailingRun{"KeyframeIntervalWithoutVideo",
                   {"--animation", "a.webp", "--keyframe-interval", "1"},
                   "--keyframe-interval needs --video"},
        FailingRun{"KeyframeIntervalOfNoTime",
                   {"--video", "v.mp4", "--keyframe-interval", "0.0"},
                   "--keyframe-interval must be seconds from 0.1 to 60 with at most one decimal"},
        FailingRun{"KeyframeIntervalInHundredths",
                   {"--video", "v.mp4", "--keyframe-interval", "0.25"},
                   "--keyframe-interval must be seconds"},
        FailingRun{"KeyframeIntervalBeyondAMinute",
                   {"--video", "v.mp4", "--keyframe-interval", "60.1"},
                   "--keyframe-interval must be seconds"},
        FailingRun{"KeyframeIntervalWithoutItsWhole",
                   {"--video", "v.mp4", "--keyframe-interval", ".5"},
                   "--keyframe-interval must be seconds"},
        FailingRun{"UnknownOption", {"--colour", "red"}, "unknown option '--colour'"}),
    [](const testing::TestParamInfo<FailingRun>& param) { return param.param.name; });

// 16000x16000 is an allowed size, but its 2 GB of surfaces do not fit in a 300 MB address space:
// refused from the limit before anything is allocated.
TEST(Cli, CanvasTooLargeToAllocateExitsWith2AndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  const auto work = FreshTestDir();
  // The shell takes the renderer's path as $0 and the rest as "$@", so no argument needs quoting.
  // The limit is in KiB and is inherited through exec, which replaces the shell, so the exit
  // status is the renderer's own. The && keeps the renderer from running without the limit if it
  // cannot be set.
  const ProcessResult result =
      render_test::RunProcess({"/bin/sh", "-c", "ulimit -v 300000 && exec \"$0\" \"$@\"",
                               render_test::RendererPath().string(), "--size", "16000x16000",
                               "--seed", "1", "--output", "big.png", "--spots-log", "big.jsonl"},
                              work);
  // 16000 x 16000 pixels at eight bytes each are 2,048,000,000 bytes, or 1953.125 MiB, which
  // rounds up to 1954. The text stops before the figure for the limit, which this test does not
  // pin down.
  ExpectOneLineFailure(result, "a canvas of 16000x16000 pixels needs 1954 MiB, more than the ");
  EXPECT_EQ(FileNames(work), Names{});
}

// Ctrl-C stops the render between frames: the temporary files go, then the process dies by the
// signal so that a shell sees the interruption.
TEST(Cli, InterruptedRunRemovesItsTemporaryFilesAndDiesByTheSignal) {
  const auto work = FreshTestDir();
  // Runs beside the test instead of being waited for. The frame count is so high that the render
  // cannot end by itself before the signal arrives.
  render_test::ChildProcess child(
      {render_test::RendererPath().string(), "--size", "256x256", "--frames", "999999", "--seed",
       "8", "--output", "long.png", "--spots-log", "long.jsonl"},
      work);
  // The seed is printed once the files are created and the first frame is about to run.
  for (int wait = 0; wait < 3000 && child.OutputSoFar().find("seed 8\n") == std::string::npos;
       ++wait) {
    // 3000 waits of 10 ms give the child about 30 seconds. The loop also ends quietly when that
    // time is up, so the assertion after it tells whether the line really came.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(child.OutputSoFar().find("seed 8\n"), std::string::npos);
  EXPECT_EQ(FileNames(work).size(), 2u) << "both temporary files exist while rendering";
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  const ProcessResult result = child.Wait();
  // A process ended by a signal is reported as the negative signal number. Catching the signal and
  // then exiting normally, with whatever status, would not pass.
  EXPECT_EQ(result.exitCode, -SIGINT);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_TRUE(lines[0].starts_with("quorvel-render: interrupted before frame ")) << lines[0];
  // Checked only after Wait, when the process is gone and can no longer create or remove files.
  EXPECT_EQ(FileNames(work), Names{});
}

// The encoders' files go too: the video's header and the animation's are written before frame 1.
TEST(Cli, InterruptedRunRemovesItsVideoAndAnimation) {
  const auto work = FreshTestDir();
  render_test::ChildProcess child(
      {render_test::RendererPath().string(), "--size", "128x96", "--frames", "999999", "--seed",
       "8", "--output", "long.png", "--video", "long.mp4", "--animation", "long.webp"},
      work);
  for (int wait = 0; wait < 3000 && child.OutputSoFar().find("seed 8\n") == std::string::npos;
       ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(child.OutputSoFar().find("seed 8\n"), std::string::npos);
  // The seed line may appear before the frames are under way, so this pause lets the signal land
  // while the encoders have work in hand.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FileNames(work).size(), 3u) << "three temporary files while rendering";
  ASSERT_EQ(::kill(child.Pid(), SIGINT), 0);
  const ProcessResult result = child.Wait();
  EXPECT_EQ(result.exitCode, -SIGINT);
  // Neither the temporary files nor unfinished outputs under their final names may remain.
  EXPECT_EQ(FileNames(work), Names{});
}

TEST(Cli, HelpListsEveryOptionAndVersionIsTheProjectVersion) {
  const auto work = FreshTestDir();
  const ProcessResult help = RunRenderer({"--help"}, work);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quorvel-render")) << help.out;
  // Goes through the option table itself, so an option added there is checked without a change
  // here. The two leading spaces look for the name as a list entry, not as a mention within
  // another option's text.
  for (const cli::Option<RenderOptions>& option : OptionTable()) {
    EXPECT_NE(help.out.find("  " + std::string(option.name)), std::string::npos) << option.name;
  }
  // The animation's limit is a rule between two options, not a row's range: the help says it.
  EXPECT_NE(help.out.find("animation 1 to " + std::to_string(MAX_ANIMATION_FRAME_RATE) + " ("),
            std::string::npos)
      << help.out;
  const ProcessResult version = RunRenderer({"--version"}, work);
  EXPECT_EQ(version.exitCode, 0);
  // The version macro is a string literal that the compiler joins to the text on both sides, and
  // the line must be the whole output.
  EXPECT_EQ(version.out, "quorvel-render " QUORVEL_PROJECT_VERSION "\n");
  EXPECT_EQ(FileNames(work), Names{});
}

TEST(Cli, ProgressIsShownOnATerminal) {
  const auto work = FreshTestDir();
  // Standard error is connected to a terminal here. The first test of this file runs without one
  // and expects the same stream to stay empty.
  const ProcessResult result =
      RunRenderer({"--size", "16x16", "--seed", "3", "--frames", "4", "--output", "p.png"}, work,
                  render_test::ErrorStream::Terminal);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("frame 1/4"), std::string::npos) << result.err;
  // The last frame must be shown as well, so the count may not stop short of the total.
  EXPECT_NE(result.err.find("frame 4/4"), std::string::npos) << result.err;
  // From the second frame on, the frames done say how long the rest will take.
  EXPECT_EQ(result.err.find("frame 1/4,"), std::string::npos) << result.err;
  // The seconds depend on the machine, so any number will do; the comma is what sets a line with
  // an estimate apart from the bare count of frame 1.
  EXPECT_TRUE(std::regex_search(result.err, std::regex("frame 4/4, [0-9]+ s left"))) << result.err;
}

// "-" is standard output for the picture and for the log; the messages move to standard error so
// that the bytes on standard output are only the picture or only the log.
TEST(Cli, DashWritesThePictureOrTheLogToStandardOutput) {
  const auto work = FreshTestDir();
  const std::vector<std::string> common{"--size", "20x10", "--seed", "3", "--frames", "4"};
  // This run writes both outputs to files and serves as the reference for the two runs below,
  // which share its size, seed and frames.
  std::vector<std::string> toFiles = common;
  toFiles.insert(toFiles.end(), {"--output", "o.png", "--spots-log", "s.jsonl"});
  ASSERT_EQ(RunRenderer(toFiles, work).exitCode, 0);

  std::vector<std::string> pictureOut = common;
  pictureOut.insert(pictureOut.end(), {"--output", "-", "--spots-log", "p.jsonl"});
  const ProcessResult picture = RunRenderer(pictureOut, work);
  ASSERT_EQ(picture.exitCode, 0) << picture.err;
  // Byte for byte the same as the file, so not even one message may have slipped into the stream.
  EXPECT_EQ(picture.out, ReadBytes(work / "o.png"));
  // Fixes the order too: the log is reported before the picture, and the picture appears under the
  // name "-".
  EXPECT_EQ(picture.err, "seed 3\nwrote p.jsonl (4 discs)\nwrote - (20x10, frame 4)\n");

  std::vector<std::string> logOut = common;
  logOut.insert(logOut.end(), {"--output", "l.png", "--spots-log", "-"});
  const ProcessResult log = RunRenderer(logOut, work);
  ASSERT_EQ(log.exitCode, 0) << log.err;
  EXPECT_EQ(log.out, ReadBytes(work / "s.jsonl"));
  EXPECT_NE(log.err.find("seed 3\n"), std::string::npos) << log.err;
  // Sending the log to standard output must leave the picture as it was.
  EXPECT_EQ(ReadBytes(work / "l.png"), ReadBytes(work / "o.png"));
  EXPECT_EQ(FileNames(work), (Names{"o.png", "s.jsonl", "p.jsonl", "l.png"})) << "no file named -";
}

// Uses one run for all the outputs to show that they do not get in each other's way. The frame
// rate and the quality are given once and apply to both the video and the animation.
TEST(Cli, EveryKindOfOutputInOneRun) {
  const auto work = FreshTestDir();
  const ProcessResult result =
      RunRenderer({"--size", "32x24", "--seed", "21", "--frames", "3", "--every-frame", "--output",
                   "o.png", "--spots-log", "s.jsonl", "--video", "v.webm", "--animation", "a.webp",
                   "--frame-rate", "20", "--quality", "70"},
                  work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FileNames(work), (Names{"o.png", "o-000001.png", "o-000002.png", "o-000003.png",
                                    "s.jsonl", "v.webm", "a.webp"}));
  // No codec was asked for, so VP9 follows from the .webm extension, and the rate is the 20 given
  // for this run.
  EXPECT_NE(result.out.find("wrote v.webm (VP9 in WebM, 32x24, 3 frames at 20 a second)\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("wrote a.webp (lossy animated WebP, 32x24, 3 frames at 20 a second, "
                            "looping)\n"),
            std::string::npos)
      << result.out;
  // The plain picture is still the last of the three frames when the encoders are fed in the same
  // run.
  EXPECT_EQ(ReadPng(work / "o.png").pixels, ReadPng(work / "o-000003.png").pixels);
}

}  // namespace
}  // namespace render
