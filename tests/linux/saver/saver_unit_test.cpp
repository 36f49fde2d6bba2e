/*
 * Checks the command-line parser, the text drawn into a picture's corner, and the frame-rate
 * meter. The option tests feed argument lists through Parse and examine the returned command, or
 * catch cli::UsageError and look at its message. The corner text tests fill a surface with a known
 * colour, draw, and then compare every pixel, so a stray write shows as well as a wrong one. The
 * meter is handed made-up times, so its results are exact and no test has to wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glow/surface.h"
#include "linux/saver/corner_text.h"
#include "linux/saver/saver_options.h"

namespace saver {
namespace {

// The vector parameter lets a test pass a braced list. The list holds no program name: its first
// element is already an option.
SaverCommand Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

TEST(SaverOptions, DefaultsAreAWindowOfItsOwnAtTenFramesASecond) {
  const SaverCommand command = Parse({});
  EXPECT_EQ(command.action, cli::Answer::Run);
  EXPECT_EQ(command.options.window, WindowChoice::OwnWindow);
  // 1,000,000 / 100,000 microseconds gives the ten frames a second.
  EXPECT_EQ(command.options.delayMicroseconds, 100000u);
  EXPECT_FALSE(command.options.seed.has_value());
  EXPECT_EQ(command.options.fps, FpsDisplay::Hidden);
}

TEST(SaverOptions, OneDashTwoDashesAndEqualsAreTheSame) {
  // Only the first list names its type: the loop deduces the element type from it, and the other
  // braces convert to that.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"-root", "-delay", "2500", "-seed", "9", "-fps"},
        {"--root", "--delay", "2500", "--seed", "9", "--fps"},
        {"--root", "--delay=2500", "-seed=9", "--fps"}}) {
    // The second argument differs in all three spellings, while "--root" begins two of them, so
    // this one tells which failed.
    SCOPED_TRACE(arguments[1]);
    const SaverCommand command = Parse(arguments);
    EXPECT_EQ(command.options.window, WindowChoice::Root);
    EXPECT_EQ(command.options.delayMicroseconds, 2500u);
    EXPECT_EQ(command.options.seed, 9u);
    EXPECT_EQ(command.options.fps, FpsDisplay::Shown);
  }
}

TEST(SaverOptions, WindowIdsAreDecimalOrHexadecimalAndTheLastWindowChoiceWins) {
  EXPECT_EQ(Parse({"--window-id", "0x1c00007"}).options.windowId, 0x1c00007u);
  EXPECT_EQ(Parse({"--window-id", "0X1C"}).options.windowId, 0x1cu);
  EXPECT_EQ(Parse({"-window-id", "4194311"}).options.windowId, 4194311u);
  // Only the choice is compared here; whether windowId still holds 12 is left open.
  EXPECT_EQ(Parse({"--window-id", "12", "--root"}).options.window, WindowChoice::Root);
  EXPECT_EQ(Parse({"--root", "--window"}).options.window, WindowChoice::OwnWindow);
  EXPECT_EQ(Parse({"--root", "--window-id", "5"}).options.window, WindowChoice::GivenId);
  // Both ends of the range are allowed: 0 here and 4294967295 (2^32 - 1) below. One more,
  // 4294967296, is among the refused values further down.
  EXPECT_EQ(Parse({"--delay", "0"}).options.delayMicroseconds, 0u);
  EXPECT_EQ(Parse({"--seed", "4294967295"}).options.seed, 4294967295u);
}

TEST(SaverOptions, EveryArgumentIsCheckedBeforeHelpOrVersion) {
  EXPECT_EQ(Parse({"--delay", "5", "--version"}).action, cli::Answer::ShowVersion);
  EXPECT_EQ(Parse({"--version", "--help"}).action, cli::Answer::ShowHelp);
  // A request for the version does not end the parsing, so the bad number after it still throws.
  EXPECT_THROW(Parse({"--version", "--delay", "x"}), cli::UsageError);
  EXPECT_THROW(Parse({"--help", "--nonsense"}), cli::UsageError);
}

TEST(SaverOptions, BadInputIsRefusedWithOneLine) {
  // The cases cover unknown names, bare words, missing or empty values, signs, blanks, trailing
  // letters, a number past 32 bits, window id zero, and a value given to a flag.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--bogus"},
      {"root"},
      {"--delay"},
      {"--delay", "1e3"},
      {"--delay", "-1"},
      {"--delay", "4294967296"},
      {"--seed", " 4"},
      {"--seed", ""},
      {"--window-id", "0"},
      {"--window-id", "0x"},
      {"--window-id", "0x1g"},
      {"--window-id", "-3"},
      {"--fps=1"},
      {"--"},
      {"-"},
      {"--delay", "1\n2"},
  };
  for (const auto& arguments : refused) {
    SCOPED_TRACE(arguments[0]);
    try {
      Parse(arguments);
      // ADD_FAILURE records the failure and lets the loop go on, so one accepted case does not
      // hide the rest.
      ADD_FAILURE() << "accepted";
    } catch (const cli::UsageError& error) {
      const std::string message = error.what();
      EXPECT_FALSE(message.empty());
      // The case "1\n2" is the one that tries this: quoted unchanged, its newline would split the
      // message.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// The value a hack's option is given is the next argument, whatever it looks like; the
// messages name the option with two dashes however it was written.
TEST(SaverOptions, RefusalsSayWhatWasWrong) {
  // An unknown option is quoted without its "=value", but "---root" keeps all three dashes.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> refused = {
      {{"--delay", "--root"},
       "--delay must be a whole number of microseconds from 0 to 4294967295, got '--root'"},
      {{"-seed", "-1"}, "--seed must be a whole number from 0 to 4294967295, got '-1'"},
      {{"--window-id", "0"}, "--window-id must be a window id, decimal or 0x hexadecimal, got '0'"},
      {{"-delay"}, "--delay wants a value: MICROSECONDS"},
      {{"--seed="}, "--seed wants a value: N, got an empty one"},
      {{"-fps=1"}, "--fps takes no value"},
      {{"---root"}, "unknown option '---root'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"root"}, "unexpected argument 'root'"},
      {{"-"}, "unexpected argument '-'"},
  };
  for (const auto& [arguments, message] : refused) {
    SCOPED_TRACE(arguments[0]);
    try {
      Parse(arguments);
      ADD_FAILURE() << "accepted";
    } catch (const cli::UsageError& error) {
      // The right side is a std::string, so this compares the text and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(SaverOptions, AnOptionGivenTwiceCountsTheLastTime) {
  // Both spellings count as one option, so -seed=2 replaces the 1. A repeated flag, as in the next
  // line, stays on and does not toggle.
  EXPECT_EQ(Parse({"--seed", "1", "-seed=2"}).options.seed, 2u);
  EXPECT_EQ(Parse({"--fps", "-fps"}).options.fps, FpsDisplay::Shown);
  EXPECT_EQ(Parse({"--help", "-help"}).action, cli::Answer::ShowHelp);
}

TEST(SaverOptions, HelpListsEveryOptionOfTheTable) {
  const std::string help = UsageText();
  // The loop runs over the parser's own table, so a new option is covered here without a change to
  // the test.
  for (const cli::Option<SaverOptions>& option : OptionTable()) {
    EXPECT_NE(help.find("  " + std::string(option.name)), std::string::npos) << option.name;
  }
  EXPECT_NE(help.find("Options (one dash or two; also written --option=value):"), std::string::npos)
      << help;
  // Searching backwards from position 0 can match only at the start; what follows the name is left
  // open.
  EXPECT_EQ(VersionText().rfind("quorvel-saver ", 0), 0u);
}

glow::Surface BlackPicture(glow::Size size) {
  glow::Surface surface;
  // EXPECT, because ASSERT returns without a value and would not compile in a function that
  // returns a surface.
  EXPECT_TRUE(surface.Create(size));
  return surface;
}

TEST(CornerText, DrawsWhiteOnBlackInTheTopLeftCornerOnly) {
  glow::Surface picture = BlackPicture({200, 60});
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Neither white nor black, so an untouched pixel cannot pass for one that the text wrote.
      picture.View().At(x, y) = 0x00336699;
    }
  }
  DrawCornerText(picture.View(), "10.0 FPS");
  int white = 0;
  // The 8 is the length of "10.0 FPS" and must change with it. Each character takes its glyph plus
  // one column, and one further column is added; right and bottom are exclusive.
  const int right =
      CORNER_TEXT_MARGIN + 8 * (GLYPH_WIDTH + 1) * CORNER_TEXT_SCALE + CORNER_TEXT_SCALE;
  const int bottom = CORNER_TEXT_MARGIN + (GLYPH_HEIGHT + 2) * CORNER_TEXT_SCALE;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const glow::Pixel pixel = picture.View().At(x, y);
      const bool inBox =
          x >= CORNER_TEXT_MARGIN && x < right && y >= CORNER_TEXT_MARGIN && y < bottom;
      if (!inBox) {
        // ASSERT stops at the first wrong pixel; otherwise a bad fill could report up to 12,000 of
        // them.
        ASSERT_EQ(pixel, 0x00336699u) << x << "," << y;
      } else {
        ASSERT_TRUE(pixel == 0x00FFFFFFu || pixel == glow::PIXEL_BLACK) << x << "," << y;
        white += pixel == 0x00FFFFFFu;
      }
    }
  }
  // A box that is black throughout would pass the loop, so this loose lower bound is what shows
  // that glyphs were drawn.
  EXPECT_GT(white, 50);
}

// A 9 x 7 picture inside a larger surface whose border must stay as it was. Of the box, which
// begins at (CORNER_TEXT_MARGIN, CORNER_TEXT_MARGIN) = (4, 4), only a 5 x 3 corner is inside; of
// the text, only the first lit pixel of the "9" (row 0x0E, its second column) at (8, 6).
TEST(CornerText, IsClippedToATinyPicture) {
  constexpr glow::Pixel BORDER_COLOUR = 0x00ABCDEF;
  constexpr glow::Pixel BACKGROUND = 0x00336699;
  constexpr int BORDER = 40;
  // Right and bottom are exclusive: columns 40 to 48 and rows 40 to 46.
  const glow::Rect tiny{BORDER, BORDER, BORDER + 9, BORDER + 7};
  const auto inTiny = [&](int x, int y) {
    return x >= tiny.left && x < tiny.right && y >= tiny.top && y < tiny.bottom;
  };
  glow::Surface surface = BlackPicture({9 + 2 * BORDER, 7 + 2 * BORDER});
  const glow::SurfaceView all = surface.View();
  for (int y = 0; y < all.height; ++y) {
    for (int x = 0; x < all.width; ++x) {
      all.At(x, y) = inTiny(x, y) ? BACKGROUND : BORDER_COLOUR;
    }
  }

  // The sub-view shares the surface's memory, so a write just past the 9 x 7 picture lands in the
  // border, where the loop below finds it.
  DrawCornerText(all.Sub(tiny), "99.9 FPS  LOAD 100.0%");

  for (int y = 0; y < all.height; ++y) {
    for (int x = 0; x < all.width; ++x) {
      const int pictureX = x - BORDER;
      const int pictureY = y - BORDER;
      glow::Pixel expected = BORDER_COLOUR;
      if (inTiny(x, y)) {
        const bool inBox = pictureX >= 4 && pictureY >= 4;
        expected = !inBox                           ? BACKGROUND
                   : pictureX == 8 && pictureY == 6 ? 0x00FFFFFFu
                                                    : glow::PIXEL_BLACK;
      }
      ASSERT_EQ(all.At(x, y), expected) << "picture pixel " << pictureX << "," << pictureY;
    }
  }

  // An empty picture has no pixel to write (under the sanitizers, a write would be seen).
  glow::Surface empty;
  DrawCornerText(empty.View(), "1");
}

TEST(FpsMeter, CountsFramesAndProcessorTimeOverAboutASecond) {
  using namespace std::chrono_literals;
  FpsMeter meter;
  const FpsMeter::Clock::time_point start{};
  // The first call only starts the measurement: the ten calls after it, over 1000 ms, make 10.0
  // FPS. Counting this one too would give 11.
  meter.FrameShown(start, 0ns);
  for (int frame = 1; frame <= 9; ++frame) {
    // The processor time is a running total, not a cost per frame: 20 ms at the end of 1000 ms is
    // the 2.0% expected below.
    meter.FrameShown(start + frame * 100ms, frame * 2ms);
    EXPECT_EQ(meter.Text(), "");
  }
  meter.FrameShown(start + 1000ms, 20ms);
  EXPECT_EQ(meter.Text(), "10.0 FPS  LOAD 2.0%");
  EXPECT_EQ(FpsMeter::Format(59.94, 12.345), "59.9 FPS  LOAD 12.3%");
}

}  // namespace
}  // namespace saver
