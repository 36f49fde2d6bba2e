// The option parser's rules as tables: an argument list and what it gives, the answer and the
// settings applied in order, or the exact refusal. The rules every syntax shares run under all
// sixteen; each choice of the syntax has its own table.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/option_table.h"
#include "cli/quoted_text.h"

namespace cli {
namespace {

// What the handlers saw: "--name value" (or "--name" for a flag) for each setting, in order.
struct Settings {
  // Handlers append here and never overwrite, so the order of the settings and a second giving of
  // the same option both stay visible to the tables.
  std::vector<std::string> applied;
};

// An empty value adds no trailing space, so a flag's handler, which is given "", records plain
// "--flag", while "--seed" with "5" becomes "--seed 5". The expected lists in the tables are
// written in exactly this form.
void Record(Settings& settings, std::string_view name, std::string_view value) {
  std::string entry(name);
  if (!value.empty()) {
    entry += ' ';
    entry += value;
  }
  settings.applied.push_back(entry);
}

using TestOption = Option<Settings>;

// The empty second field makes --flag an option without a value; the "N" of --seed comes back in
// refusals such as "--seed wants a value: N". Keep the order of the rows: the ParseRows test at
// the end of this group expects --flag as row 0 and --seed as row 1.
constexpr std::array OPTIONS{
    TestOption{"--flag", "", "a flag",
               [](Settings& s, std::string_view v) { Record(s, "--flag", v); }},
    TestOption{"--seed", "N", "a value",
               [](Settings& s, std::string_view v) {
                 // One value is refused by the handler itself, so that the tables can tell a
                 // handler's refusal from the parser's own. The throw comes before Record, so a
                 // refused value leaves no entry.
                 if (v == "bad") {
                   throw UsageError("--seed must be good, got " + QuotedText(v));
                 }
                 Record(s, "--seed", v);
               }},
    HelpOption<Settings>(),
    VersionOption<Settings>(),
};

// What a parse gave: accepted (an answer and the settings applied) or refused (the message).
struct Outcome {
  Answer answer = Answer::Run;
  std::vector<std::string> applied;
  std::string refusal;  // empty: accepted

  // All three members are compared, so a case fails on a wrong answer, on settings in another
  // order, or on a message that differs by one character.
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// There is no default label, so a compiler that checks switches over enums can point out an Answer
// added later. The last return covers a value outside the enumerators.
const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Run:
      return "Run";
    case Answer::ShowHelp:
      return "ShowHelp";
    case Answer::ShowVersion:
      return "ShowVersion";
  }
  return "?";
}

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as Outcome. A failure then reads like "Run with [ {--flag} {--seed 7} ]" instead of a dump of
// bytes.
void PrintTo(const Outcome& outcome, std::ostream* stream) {
  if (!outcome.refusal.empty()) {
    *stream << "refused: " << outcome.refusal;
    return;
  }
  *stream << AnswerName(outcome.answer) << " with [";
  for (const std::string& entry : outcome.applied) {
    *stream << " {" << entry << "}";
  }
  *stream << " ]";
}

Outcome Runs(std::vector<std::string> applied = {}) {
  return {Answer::Run, std::move(applied), ""};
}
Outcome ShowsHelp(std::vector<std::string> applied = {}) {
  return {Answer::ShowHelp, std::move(applied), ""};
}
Outcome ShowsVersion(std::vector<std::string> applied = {}) {
  return {Answer::ShowVersion, std::move(applied), ""};
}
// Run and the empty list are fixed fillers. Parse builds its refusals here too, so settings
// applied before the mistake are dropped on both sides, and a table cannot check them.
Outcome Refused(std::string message) {
  return {Answer::Run, {}, std::move(message)};
}

// Each call starts from fresh Settings, so no case sees what another applied. Only UsageError
// becomes an Outcome; another exception leaves the function and fails the whole test.
Outcome Parse(const Syntax& syntax, std::span<const std::string_view> arguments) {
  Settings settings;
  try {
    const Answer answer = ParseOptions(arguments, syntax, OPTIONS, settings);
    return {answer, settings.applied, ""};
  } catch (const UsageError& error) {
    return Refused(error.what());
  }
}

// The arguments are views and own nothing. The tables fill them from string literals, which live
// as long as the program; a view of a temporary string would dangle by the time ExpectCases reads
// it.
struct Case {
  std::vector<std::string_view> arguments;
  Outcome expected;
};

// Quoting each argument shows where one ends and the next begins: an empty argument, or one with a
// space in it, would otherwise be lost in the message.
std::string Shown(const std::vector<std::string_view>& arguments) {
  std::string text = "arguments:";
  for (const std::string_view argument : arguments) {
    text += ' ';
    text += QuotedText(argument);
  }
  return text;
}

// The choices are printed as the enumerators' numbers, so a failure has to be read against the
// declarations of the enums.
std::string Shown(const Syntax& syntax) {
  return "syntax: dashes " + std::to_string(static_cast<int>(syntax.dashes)) + ", repeats " +
         std::to_string(static_cast<int>(syntax.repeats)) + ", following value " +
         std::to_string(static_cast<int>(syntax.followingValue)) + ", answers " +
         std::to_string(static_cast<int>(syntax.answers));
}

// The trace adds the syntax to each failure reported inside this call, which matters where one
// table runs under many syntaxes. EXPECT_EQ goes on after a failed case, so one run shows all the
// rows that are wrong.
void ExpectCases(const Syntax& syntax, const std::vector<Case>& cases) {
  SCOPED_TRACE(Shown(syntax));
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(syntax, c.arguments), c.expected) << Shown(c.arguments);
  }
}

// Every combination of the four choices.
std::vector<Syntax> EverySyntax() {
  std::vector<Syntax> syntaxes;
  // Two values for each of four choices make 2 x 2 x 2 x 2 = 16 syntaxes. The lists are written by
  // hand: an enumerator added to one of the enums goes untested until it is named here as well.
  for (const DashForms dashes : {DashForms::TwoOnly, DashForms::OneOrTwo}) {
    for (const Repeats repeats : {Repeats::Refused, Repeats::Applied}) {
      for (const FollowingValue following :
           {FollowingValue::NotAnOption, FollowingValue::Anything}) {
        for (const Answers answers : {Answers::AtOnce, Answers::AfterEveryArgument}) {
          syntaxes.push_back({dashes, repeats, following, answers});
        }
      }
    }
  }
  return syntaxes;
}

// The syntaxes of the four programs.
constexpr Syntax RENDERER{DashForms::TwoOnly, Repeats::Refused, FollowingValue::NotAnOption,
                          Answers::AtOnce};
constexpr Syntax GTK_PROGRAM{DashForms::TwoOnly, Repeats::Applied, FollowingValue::NotAnOption,
                             Answers::AfterEveryArgument};
// Alone among the four, this one accepts names with one dash and lets a value be anything that
// follows.
constexpr Syntax HACK{DashForms::OneOrTwo, Repeats::Applied, FollowingValue::Anything,
                      Answers::AfterEveryArgument};
// It differs from RENDERER only in when it answers. That is why the table of refused repeats can
// include "--help --help": under RENDERER the first --help would already end the parse.
constexpr Syntax ICON_GENERATOR{DashForms::TwoOnly, Repeats::Refused, FollowingValue::NotAnOption,
                                Answers::AfterEveryArgument};

// A row belongs here only if its result is the same under all sixteen syntaxes. So no row repeats
// an option, names one with a single dash, or puts a two-dash word after --seed; "-flag", for one,
// is refused by RENDERER and accepted by HACK.
TEST(OptionParser, EverySyntaxTakesSpaceAndEqualsFormsAndRefusesTheSameMistakes) {
  const std::vector<Case> cases{
      {{}, Runs()},
      {{"--flag"}, Runs({"--flag"})},
      {{"--seed", "5"}, Runs({"--seed 5"})},
      {{"--seed=5"}, Runs({"--seed 5"})},
      {{"--flag", "--seed", "7"}, Runs({"--flag", "--seed 7"})},
      // Only the first '=' ends the name.
      {{"--seed=a=b"}, Runs({"--seed a=b"})},
      // Joined with '=', a value may look like an option.
      {{"--seed=--flag"}, Runs({"--seed --flag"})},
      {{"--seed=-"}, Runs({"--seed -"})},
      // A following value that starts with one dash only is a value.
      {{"--seed", "-5"}, Runs({"--seed -5"})},
      {{"--seed", "-"}, Runs({"--seed -"})},
      {{"x"}, Refused("unexpected argument 'x'")},
      {{"--flag", "x"}, Refused("unexpected argument 'x'")},
      {{"-"}, Refused("unexpected argument '-'")},
      {{""}, Refused("unexpected argument ''")},
      {{"=x"}, Refused("unexpected argument '=x'")},
      {{"--bogus"}, Refused("unknown option '--bogus'")},
      {{"--bogus=1"}, Refused("unknown option '--bogus'")},
      {{"--Flag"}, Refused("unknown option '--Flag'")},
      {{"--fla"}, Refused("unknown option '--fla'")},
      {{"--"}, Refused("unknown option '--'")},
      {{"--=3"}, Refused("unknown option '--'")},
      {{"---flag"}, Refused("unknown option '---flag'")},
      {{"--flag=1"}, Refused("--flag takes no value")},
      {{"--flag="}, Refused("--flag takes no value")},
      {{"--help=1"}, Refused("--help takes no value")},
      {{"--seed"}, Refused("--seed wants a value: N")},
      {{"--flag", "--seed"}, Refused("--seed wants a value: N")},
      {{"--seed="}, Refused("--seed wants a value: N, got an empty one")},
      {{"--seed", ""}, Refused("--seed wants a value: N, got an empty one")},
      // A handler's refusal is the parse's, and the parse stops there.
      {{"--seed", "bad", "--bogus"}, Refused("--seed must be good, got 'bad'")},
      {{"--bogus", "--seed", "bad"}, Refused("unknown option '--bogus'")},
      // What the user typed is quoted so that the message stays one line.
      {{"--see\n"}, Refused("unknown option '--see\\x0A'")},
      {{"--bo\x1B[2J=1"}, Refused("unknown option '--bo\\x1B[2J'")},
      {{"stray\r"}, Refused("unexpected argument 'stray\\x0D'")},
  };
  for (const Syntax& syntax : EverySyntax()) {
    ExpectCases(syntax, cases);
  }
}

// A leading dash still makes the argument an option rather than a stray word, so the refusal says
// "unknown option", and the name is cut at '=': "-seed=1" is reported as '-seed'. "-5" is refused
// when it stands alone, though it is a fine value after --seed.
TEST(OptionParser, TwoDashesOnlyMakeOneDashAnUnknownOption) {
  ExpectCases(RENDERER, {
                            {{"-flag"}, Refused("unknown option '-flag'")},
                            {{"-seed", "1"}, Refused("unknown option '-seed'")},
                            {{"-seed=1"}, Refused("unknown option '-seed'")},
                            {{"-h"}, Refused("unknown option '-h'")},
                            {{"-5"}, Refused("unknown option '-5'")},
                        });
}

// A known option is reported by its table name, an unknown one as it was typed ('-bogus'). A lone
// "-" stays a stray argument, but "-=3" has something after the '=', so its name is '-' and it
// counts as an unknown option.
TEST(OptionParser, OneOrTwoDashesNameTheSameOption) {
  ExpectCases(HACK, {
                        {{"-flag"}, Runs({"--flag"})},
                        {{"-seed", "4"}, Runs({"--seed 4"})},
                        {{"-seed=4"}, Runs({"--seed 4"})},
                        {{"-help"}, ShowsHelp()},
                        {{"-version"}, ShowsVersion()},
                        // Messages name the option as the table does, with two dashes.
                        {{"-flag=1"}, Refused("--flag takes no value")},
                        {{"-seed"}, Refused("--seed wants a value: N")},
                        {{"-seed="}, Refused("--seed wants a value: N, got an empty one")},
                        {{"---flag"}, Refused("unknown option '---flag'")},
                        {{"-bogus=2"}, Refused("unknown option '-bogus'")},
                        {{"-"}, Refused("unexpected argument '-'")},
                        {{"-=3"}, Refused("unknown option '-'")},
                    });
  // One dash or two, it is one option: given twice where that is refused.
  const Syntax refusing{DashForms::OneOrTwo, Repeats::Refused, FollowingValue::NotAnOption,
                        Answers::AtOnce};
  // A repeat has to be recognised by the option found, not by the text typed: "-seed" and "--seed"
  // differ as strings.
  ExpectCases(refusing,
              {{{"-seed", "1", "--seed", "2"}, Refused("--seed is given more than once")}});
}

// The order of the checks shows where the second giving has a mistake of its own: "--seed" without
// a value and "--flag=1" are both reported as repeats. Giving the same value twice is refused too.
TEST(OptionParser, RefusedRepeatsNameTheOptionBeforeLookingAtItsValue) {
  ExpectCases(ICON_GENERATOR,
              {
                  {{"--seed", "1", "--seed=2"}, Refused("--seed is given more than once")},
                  {{"--seed", "1", "--seed"}, Refused("--seed is given more than once")},
                  {{"--seed", "1", "--seed", "1"}, Refused("--seed is given more than once")},
                  {{"--flag", "--flag"}, Refused("--flag is given more than once")},
                  {{"--flag", "--flag=1"}, Refused("--flag is given more than once")},
                  {{"--help", "--help"}, Refused("--help is given more than once")},
                  {{"--seed", "1", "--flag"}, Runs({"--seed 1", "--flag"})},
              });
}

// Both entries appear because the test's handler appends; a handler that assigns would keep the
// later value. With repeats allowed, a second "--seed" reaches the value checks, so its missing
// value is what gets reported.
TEST(OptionParser, AppliedRepeatsRunTheHandlerEachTimeSoTheLastWins) {
  ExpectCases(GTK_PROGRAM,
              {
                  {{"--seed", "1", "--seed=2"}, Runs({"--seed 1", "--seed 2"})},
                  {{"--flag", "--flag"}, Runs({"--flag", "--flag"})},
                  {{"--help", "--help"}, ShowsHelp()},
                  {{"--seed", "1", "--seed"}, Refused("--seed wants a value: N")},
                  {{"--seed", "1", "--seed", "bad"}, Refused("--seed must be good, got 'bad'")},
              });
}

// The test is on the two leading dashes, not on whether the name is known, so "--" and "--bogus"
// also leave --seed without a value. The message is the one for a missing value, with no "got".
// "-flag" passes as a value, since names need two dashes here.
TEST(OptionParser, AFollowingOptionIsNotTakenForAForgottenValue) {
  ExpectCases(RENDERER, {
                            {{"--seed", "--flag"}, Refused("--seed wants a value: N")},
                            {{"--seed", "--"}, Refused("--seed wants a value: N")},
                            {{"--seed", "--bogus"}, Refused("--seed wants a value: N")},
                            {{"--seed", "-flag"}, Runs({"--seed -flag"})},
                        });
}

// The argument after --seed is used up as its value and not looked at as an option: in "--seed
// --flag --flag" only the second --flag sets the flag, and "-seed --help" still answers Run. An
// empty value is refused even so.
TEST(OptionParser, AnythingFollowingCanBeTheValue) {
  ExpectCases(HACK, {
                        {{"--seed", "--flag"}, Runs({"--seed --flag"})},
                        {{"--seed", "--"}, Runs({"--seed --"})},
                        {{"-seed", "--help"}, Runs({"--seed --help"})},
                        {{"--seed", "--flag", "--flag"}, Runs({"--seed --flag", "--flag"})},
                        {{"--seed", ""}, Refused("--seed wants a value: N, got an empty one")},
                    });
}

// Arguments are taken from left to right and the first answer ends the parse, so "--help --bogus"
// succeeds while "--bogus --help" is refused. Settings given before the answer have already been
// applied.
TEST(OptionParser, AnsweringAtOnceLeavesTheRestUnread) {
  ExpectCases(RENDERER,
              {
                  {{"--help"}, ShowsHelp()},
                  {{"--version"}, ShowsVersion()},
                  {{"--help", "--bogus"}, ShowsHelp()},
                  {{"--help", "--seed"}, ShowsHelp()},
                  {{"--version", "--help"}, ShowsVersion()},
                  {{"--help", "--version"}, ShowsHelp()},
                  {{"--flag", "--seed", "3", "--version"}, ShowsVersion({"--flag", "--seed 3"})},
                  {{"--seed", "bad", "--help"}, Refused("--seed must be good, got 'bad'")},
                  {{"--bogus", "--help"}, Refused("unknown option '--bogus'")},
              });
}

// The answer is held until the arguments run out, so a later mistake wins over it and later
// settings are still applied. "--version --help" gives ShowHelp here but ShowVersion under
// RENDERER.
TEST(OptionParser, AnsweringAfterEveryArgumentChecksThemAllAndHelpOutranksVersion) {
  ExpectCases(GTK_PROGRAM,
              {
                  {{"--help"}, ShowsHelp()},
                  {{"--version"}, ShowsVersion()},
                  {{"--help", "--bogus"}, Refused("unknown option '--bogus'")},
                  {{"--version", "--seed"}, Refused("--seed wants a value: N")},
                  {{"--version", "--seed", "bad"}, Refused("--seed must be good, got 'bad'")},
                  {{"--version", "--help"}, ShowsHelp()},
                  {{"--help", "--version"}, ShowsHelp()},
                  {{"--version", "--flag"}, ShowsVersion({"--flag"})},
                  {{"--help", "--seed", "2"}, ShowsHelp({"--seed 2"})},
              });
}

TEST(OptionParser, RowsWithoutASettingsTypeParseAsTheTableDoes) {
  const std::vector<OptionInfo> rows = InfoOf(std::span<const TestOption>(OPTIONS));
  // An ASSERT, because the row numbers expected below mean nothing if the rows do not match the
  // table one for one.
  ASSERT_EQ(rows.size(), OPTIONS.size());
  std::vector<std::string> seen;
  const std::vector<std::string_view> arguments{"--seed", "9", "--flag", "--version"};
  const Answer answer =
      ParseRows(arguments, GTK_PROGRAM, rows, [&](std::size_t row, std::string_view value) {
        seen.push_back(std::to_string(row) + ":" + std::string(value));
      });
  EXPECT_EQ(answer, Answer::ShowVersion);
  // The row number is the place in the table, and the calls come in the order of the arguments:
  // "1:9" is --seed with 9, then "0:" is --flag with an empty value. --version shows only in the
  // answer and makes no call.
  EXPECT_EQ(seen, (std::vector<std::string>{"1:9", "0:"}));
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {

// Rows without a handler: the value is read as the row's spec says, refused in the row's words,
// and stored into the row's member, whatever its type.
struct Typed {
  // The starting value is what remains when --count is not given, and it lies within the row's
  // range of 2 to 9. The optional members stay empty instead, which keeps "not given" apart from a
  // given 0.
  std::uint32_t count = 3;
  std::optional<std::uint32_t> tenths;
  std::optional<int> level;
  std::filesystem::path file;
  std::string name;
};

using TypedOption = Option<Typed>;

// The limits of Tenths are in tenths of the unit, so 5 and 125 mean 0.5 and 12.5 seconds. The help
// text takes its {range} from the same limits the value is checked against, so the two cannot
// drift apart. --file and --name have no value spec, and their text is stored as given.
constexpr std::array TYPED{
    TypedOption{.name = "--count",
                .valueName = "N",
                .help = "how many, {range}",
                .value = Whole(2, 9, "tries"),
                .store = INTO<&Typed::count>},
    TypedOption{.name = "--wait",
                .valueName = "SECONDS",
                .help = "wait {range} seconds",
                .value = Tenths(5, 125, "seconds", ", e.g. 1.5"),
                .store = INTO<&Typed::tenths>},
    TypedOption{.name = "--level",
                .valueName = "L",
                .help = "level",
                .value = Whole(0, 4),
                .store = INTO<&Typed::level>},
    TypedOption{
        .name = "--file", .valueName = "FILE", .help = "a file", .store = INTO<&Typed::file>},
    TypedOption{
        .name = "--name", .valueName = "NAME", .help = "a name", .store = INTO<&Typed::name>},
};

// A UsageError passes through to the caller, which the refusal test below relies on.
Typed ParseTyped(std::vector<std::string_view> arguments) {
  Typed typed;
  ParseOptions(arguments, Syntax{}, std::span<const TypedOption>(TYPED), typed);
  return typed;
}

TEST(TypedRows, StoreTheValueIntoTheirMember) {
  // The values 9, 0.5 and 4 are limits of their rows, so this also shows that the ranges include
  // their ends. Tenths are stored as whole numbers: 12.5 becomes 125, and 3 without a decimal
  // becomes 30.
  const Typed typed =
      ParseTyped({"--count", "9", "--wait=0.5", "--level", "4", "--file", "a b", "--name", "x"});
  EXPECT_EQ(typed.count, 9u);
  EXPECT_EQ(typed.tenths, 5u);
  EXPECT_EQ(typed.level, 4);
  EXPECT_EQ(typed.file, std::filesystem::path("a b"));
  EXPECT_EQ(typed.name, "x");
  EXPECT_EQ(ParseTyped({"--wait", "12.5"}).tenths, 125u);
  EXPECT_EQ(ParseTyped({"--wait", "3"}).tenths, 30u);
  EXPECT_EQ(ParseTyped({}).count, 3u);
}

TEST(TypedRows, RefuseInTheRowsWordsWithItsRange) {
  // The numbers sit just outside the limits: 1 and 10 around 2 to 9, and 0.4 and 12.6 one tenth
  // beyond 0.5 and 12.5. The last two are refused for their form, although 1.25 and .5 lie within
  // the range: one has two decimals, the other no digit before the point. "-3" gets as far as the
  // range check because a single dash does not make it an option.
  const std::pair<std::vector<std::string_view>, std::string_view> refused[] = {
      {{"--count", "1"}, "--count must be a whole number of tries from 2 to 9, got '1'"},
      {{"--count", "10"}, "--count must be a whole number of tries from 2 to 9, got '10'"},
      {{"--count", "-3"}, "--count must be a whole number of tries from 2 to 9, got '-3'"},
      {{"--level", "x"}, "--level must be a whole number from 0 to 4, got 'x'"},
      {{"--wait", "0.4"},
       "--wait must be seconds from 0.5 to 12.5 with at most one decimal, e.g. 1.5, got '0.4'"},
      {{"--wait", "12.6"},
       "--wait must be seconds from 0.5 to 12.5 with at most one decimal, e.g. 1.5, got '12.6'"},
      {{"--wait", "1.25"},
       "--wait must be seconds from 0.5 to 12.5 with at most one decimal, e.g. 1.5, got '1.25'"},
      {{"--wait", ".5"},
       "--wait must be seconds from 0.5 to 12.5 with at most one decimal, e.g. 1.5, got '.5'"},
  };
  for (const auto& [arguments, message] : refused) {
    // The trace names the row by its value, so each row needs at least two arguments.
    SCOPED_TRACE(arguments[1]);
    try {
      ParseTyped(arguments);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      // The message is a string_view, so this compares the text and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(TypedRows, HelpSaysTheRangeOfTheRow) {
  const std::string help =
      UsageText({"prog", "", ""}, Syntax{}, std::span<const TypedOption>(TYPED));
  // The line break in the searched text makes sure that the range ends the line, with nothing left
  // over from the {range} placeholder.
  EXPECT_NE(help.find("how many, 2 to 9\n"), std::string::npos) << help;
  EXPECT_NE(help.find("wait 0.5 to 12.5 seconds\n"), std::string::npos) << help;
}

}  // namespace
}  // namespace cli
