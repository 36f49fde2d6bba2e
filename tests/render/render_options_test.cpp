// The command line, in-process: what is refused, with which message, and what is accepted.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "render/render_command.h"
#include "render/render_options.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

// One row of the refusal table below. The arguments are views, so a row must be built from text
// that lives as long as the test program, as string literals do: the table is filled when the
// tests are registered and read later, when they run.
struct BadCommandLine {
  std::vector<std::string_view> arguments;
  std::string_view complaint;  // a part of the one error line
};

// Gives the arguments as one line of text for failure traces, printed parameters and test names.
// It does no shell quoting, so {"--size", " 4x4"} comes out with two spaces in the middle.
std::string Joined(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (std::string_view argument : arguments) {
    // Empty text stands for "nothing added yet", which keeps a space from the front: {"--size",
    // "12x"} becomes "--size 12x".
    text += text.empty() ? "" : " ";
    text += argument;
  }
  return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const BadCommandLine& bad, std::ostream* stream) {
  *stream << "'" << Joined(bad.arguments) << "'";
}

// "Case07_size_0x5": the index keeps names unique, the arguments make them readable.
std::string CaseName(std::size_t index, const std::vector<std::string_view>& arguments) {
  // Padding to two digits keeps the first hundred names the same width and in table order when
  // sorted: 7 gives "Case07", 10 gives "Case10".
  std::string name = (index < 10 ? "Case0" : "Case") + std::to_string(index);
  for (char c : Joined(arguments)) {
    // GoogleTest accepts only ASCII letters, digits and underscores in these names. The ranges are
    // spelled out so that neither the locale nor a negative char matters.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      name += c;
    } else if (name.back() != '_') {
      // A run of other characters becomes one underscore, so "--size -4x4", "--size +4x4" and
      // "--size  4x4" all end in "_size_4x4" and just the index tells them apart. The name starts
      // with "Case", so there is a last character to look at from the outset.
      name += '_';
    }
  }
  return name;
}

// Ties the test body to its parameter type; it needs no state of its own, as the test makes its
// streams afresh for every row.
class RefusedCommandLine : public testing::TestWithParam<BadCommandLine> {};

// Refused before any file is touched: one line on the error stream, status 2, nothing on stdout.
TEST_P(RefusedCommandLine, ExitsWithStatus2AndOneLine) {
  const BadCommandLine& bad = GetParam();
  SCOPED_TRACE(Joined(bad.arguments));
  std::ostringstream out;
  std::ostringstream err;
  // Goes through the whole command rather than the parser alone, so that the exit status and the
  // printed line are checked along with the refusal.
  const int status = RunRenderCommand(bad.arguments, out, err, CommandEnvironment{});
  EXPECT_EQ(status, EXIT_STATUS_FAILURE);
  EXPECT_EQ(out.str(), "");
  const std::vector<std::string> lines = render_test::Lines(err.str());
  // This has to be an ASSERT: the checks after it read lines[0], which does not exist if nothing
  // was printed.
  ASSERT_EQ(lines.size(), 1u) << err.str();
  EXPECT_TRUE(lines[0].starts_with("quorvel-render: ")) << lines[0];
  EXPECT_NE(lines[0].find(bad.complaint), std::string::npos) << lines[0];
  // The pointer to --help marks a mistake in the command line; failures during a run, such as an
  // interruption, end without it.
  EXPECT_TRUE(lines[0].ends_with(" (see quorvel-render --help)")) << lines[0];
}

// Many rows sit just past a limit. 2147483648 does not fit a signed 32-bit int, so it is no valid
// WxH, while 99999999 does and is refused as too large. 65537x1 has few pixels but too long a
// side; 65536x16385 has permitted sides but 65536 pixels more than 2^30. An option given twice is
// refused even when both values agree, and a next argument starting with two dashes is not taken
// as a value.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    testing::Values(
        BadCommandLine{{"--size", "12x"}, "--size must be WxH"},
        BadCommandLine{{"--size=x3"}, "--size must be WxH"},
        BadCommandLine{{"--size", "0x5"}, "at least 1x1"},
        BadCommandLine{{"--size", "5x0"}, "at least 1x1"},
        BadCommandLine{{"--size", "-4x4"}, "--size must be WxH"},
        BadCommandLine{{"--size", "4x-4"}, "--size must be WxH"},
        BadCommandLine{{"--size", "+4x4"}, "--size must be WxH"},
        BadCommandLine{{"--size", " 4x4"}, "--size must be WxH"},
        BadCommandLine{{"--size", "4X4"}, "--size must be WxH"},
        BadCommandLine{{"--size", "4x4x4"}, "--size must be WxH"},
        BadCommandLine{{"--size", "768"}, "--size must be WxH"},
        BadCommandLine{{"--size", "4294967296x2"}, "--size must be WxH"},
        BadCommandLine{{"--size", "2147483648x1"}, "--size must be WxH"},
        BadCommandLine{{"--size", "99999999x2"}, "too large"},
        BadCommandLine{{"--size", "65537x1"}, "too large"},
        BadCommandLine{{"--size", "65536x16385"}, "too large"},
        BadCommandLine{{"--size"}, "--size wants a value"},
        BadCommandLine{{"--size="}, "--size wants a value"},
        BadCommandLine{{"--frames", "0"}, "--frames must be a whole number from 1 to 999999"},
        BadCommandLine{{"--frames", "-1"}, "--frames must be"},
        BadCommandLine{{"--frames", "1000000"}, "--frames must be"},
        BadCommandLine{{"--frames", "1.5"}, "--frames must be"},
        BadCommandLine{{"--frames", "ten"}, "--frames must be"},
        BadCommandLine{{"--frames", "99999999999999999999"}, "--frames must be"},
        BadCommandLine{{"--seed", "-1"}, "--seed must be a whole number from 0 to 4294967295"},
        BadCommandLine{{"--seed", "4294967296"}, "--seed must be"},
        BadCommandLine{{"--seed", "0x10"}, "--seed must be"},
        BadCommandLine{{"--seed", "12abc"}, "--seed must be"},
        BadCommandLine{{"--seed"}, "--seed wants a value"},
        BadCommandLine{{"--bogus"}, "unknown option '--bogus'"},
        BadCommandLine{{"--Size=4x4"}, "unknown option '--Size'"},
        BadCommandLine{{"-h"}, "unknown option '-h'"},
        BadCommandLine{{"frames"}, "unexpected argument 'frames'"},
        BadCommandLine{{"--no-spots=yes"}, "--no-spots takes no value"},
        BadCommandLine{{"--every-frame=1"}, "--every-frame takes no value"},
        BadCommandLine{{"--output"}, "--output wants a value"},
        BadCommandLine{{"--output", "--no-spots"}, "--output wants a value"},
        BadCommandLine{{"--input"}, "--input wants a value"},
        BadCommandLine{{"--spots-log="}, "--spots-log wants a value"},
        BadCommandLine{{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
        BadCommandLine{{"--size", "4x4", "--input", "in.png"},
                       "--size cannot be used with --input"},
        BadCommandLine{{"--output", "a.png", "--spots-log", "./a.png"}, "name the same file"},
        // Control characters are shown escaped, so that the message stays one line.
        BadCommandLine{{"--see\n"}, "unknown option '--see\\x0A'"},
        BadCommandLine{{"--seed", "1\n2"}, "got '1\\x0A2'"},
        BadCommandLine{{"--frames=\r5"}, "got '\\x0D5'"},
        BadCommandLine{{"stray\x1B[2J"}, "unexpected argument 'stray\\x1B[2J'"},
        BadCommandLine{{"--output", "a\nb.png", "--spots-log", "a\nb.png"},
                       "the same file 'a\\x0Ab.png'"},
        BadCommandLine{{"-"}, "unexpected argument '-'"},
        BadCommandLine{{"--seed=1", "--frames", "2", "--seed", "1"},
                       "--seed is given more than once"},
        // A following argument with one dash is taken as the value, and judged as one.
        BadCommandLine{{"--frames", "-3"}, "--frames must be a whole number from 1 to 999999"}),
    [](const testing::TestParamInfo<BadCommandLine>& param) {
      // The index is the row's place in the table, so a row inserted in the middle renumbers the
      // names of those after it.
      return CaseName(param.index, param.param.arguments);
    });

// One row of the accepted table: the arguments and the complete command they should parse to,
// including the settings they leave alone.
struct GoodCommandLine {
  std::vector<std::string_view> arguments;
  Command expected;
};

void PrintTo(const GoodCommandLine& good, std::ostream* stream) {
  *stream << "'" << Joined(good.arguments) << "'";
}

// Starts from a default Command and applies the row's differences, so a row also checks that its
// options leave the other compared settings at their defaults. The parameter is a plain function
// pointer, which a lambda converts to only if it captures nothing.
Command Expect(void (*change)(Command&)) {
  Command command;
  change(command);
  return command;
}

class AcceptedCommandLine : public testing::TestWithParam<GoodCommandLine> {};

TEST_P(AcceptedCommandLine, GivesTheExpectedSettings) {
  const GoodCommandLine& good = GetParam();
  // Calls the parser directly, so nothing is rendered and files named in the rows, such as
  // start.png, need not exist.
  const Command parsed = ParseCommandLine(good.arguments);
  const RenderOptions& got = parsed.options;
  const RenderOptions& want = good.expected.options;
  SCOPED_TRACE(Joined(good.arguments));
  // Settings are compared one by one so that a failure names the one that differs. A new option
  // needs its own line here to be covered.
  EXPECT_EQ(parsed.action, good.expected.action);
  EXPECT_EQ(got.size, want.size);
  EXPECT_EQ(got.seed, want.seed);
  EXPECT_EQ(got.frames, want.frames);
  EXPECT_EQ(got.output, want.output);
  EXPECT_EQ(got.frameFiles, want.frameFiles);
  EXPECT_EQ(got.input, want.input);
  EXPECT_EQ(got.spots, want.spots);
  EXPECT_EQ(got.spotsLog, want.spotsLog);
}

// The first row, with no arguments, pins the parser to the defaults of Command itself.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    testing::Values(
        GoodCommandLine{{}, Expect([](Command&) {})},
        GoodCommandLine{{"--size", "37x23"}, Expect([](Command& c) {
                          c.options.size = glow::Size{37, 23};
                        })},
        GoodCommandLine{{"--size=1x1"}, Expect([](Command& c) {
                          c.options.size = glow::Size{1, 1};
                        })},
        GoodCommandLine{{"--size", "0768x0348"}, Expect([](Command& c) {
                          // Leading zeros are allowed and the number stays decimal; neither 0768
                          // nor 0348 would be valid octal.
                          c.options.size = glow::Size{768, 348};
                        })},
        // The largest canvas the engine allows: 2^16 a side and 2^30 pixels.
        GoodCommandLine{{"--size", "65536x16384"}, Expect([](Command& c) {
                          // One row of pixels more, 65536x16385, is in the refused table, so the
                          // two rows together fix the limit from both sides.
                          c.options.size = glow::Size{65536, 16384};
                        })},
        GoodCommandLine{{"--seed", "0"}, Expect([](Command& c) { c.options.seed = 0u; })},
        GoodCommandLine{{"--seed=4294967295"},
                        Expect([](Command& c) { c.options.seed = 4294967295u; })},
        GoodCommandLine{{"--frames", "999999"},
                        Expect([](Command& c) { c.options.frames = 999999; })},
        GoodCommandLine{{"--output=out/anim.png", "--every-frame"}, Expect([](Command& c) {
                          c.options.output = "out/anim.png";
                          c.options.frameFiles = FrameFiles::EveryFrame;
                        })},
        // A value that looks like an option is taken when it is joined with '='.
        GoodCommandLine{{"--output=--odd.png"},
                        Expect([](Command& c) { c.options.output = "--odd.png"; })},
        GoodCommandLine{{"--input", "start.png", "--no-spots", "--frames", "3"},
                        Expect([](Command& c) {
                          c.options.input = "start.png";
                          c.options.spots = glow::SpotMode::None;
                          c.options.frames = 3;
                        })},
        GoodCommandLine{{"--spots-log", "spots.jsonl", "--seed", "12345"}, Expect([](Command& c) {
                          c.options.spotsLog = "spots.jsonl";
                          c.options.seed = 12345u;
                        })},
        GoodCommandLine{{"--frames", "3", "--version"}, Expect([](Command& c) {
                          // The action is kept beside the options, so the frame count given before
                          // --version is still recorded.
                          c.action = cli::Answer::ShowVersion;
                          c.options.frames = 3;
                        })},
        // --help ends the parse, so whatever follows it is not looked at.
        GoodCommandLine{{"--help", "--bogus"},
                        Expect([](Command& c) { c.action = cli::Answer::ShowHelp; })}),
    [](const testing::TestParamInfo<GoodCommandLine>& param) {
      // With no arguments there is nothing to append, so the first row is named just "Case00".
      return CaseName(param.index, param.param.arguments);
    });

}  // namespace
}  // namespace render
