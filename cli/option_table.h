// One option table for every program with a command line. A program declares its options as
// rows of data (name, value name, help, the value's type and range, where it goes) and its syntax
// as a few choices; the parser, the refusals, --help and the manual pages all read that table, so
// a range is written once and every program refuses what it does not accept with the same
// one-line messages.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace cli {

// A command line that cannot be understood. The message is one line, without the program's
// name; RefusalLine makes the line a program prints.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How an option may be written: "--opt" always, "-opt" too where the program takes both.
enum class DashForms {
  TwoOnly,   // "-opt" is an unknown option
  OneOrTwo,  // "-opt" and "--opt" are the same option, as every XScreenSaver hack takes them
};

// What an option given a second time does.
enum class Repeats {
  Refused,  // "--opt is given more than once"
  Applied,  // its handler runs again, so the last value wins
};

// Where "--opt VALUE" may take VALUE from, when the value is not joined with '='.
enum class FollowingValue {
  NotAnOption,  // the next argument, unless it starts with "--": a forgotten value is refused
  Anything,     // the next argument, whatever it looks like
};

// When --help and --version answer.
enum class Answers {
  AtOnce,              // the first of them ends the parse; what follows is not read
  AfterEveryArgument,  // every argument is checked first; --help outranks --version
};

// How a program's command line is written. Every form takes "--opt value" and "--opt=value";
// an empty value, a value given to a flag, an unknown option and an argument that is not an
// option are always refused.
struct Syntax {
  DashForms dashes = DashForms::TwoOnly;
  Repeats repeats = Repeats::Refused;
  FollowingValue followingValue = FollowingValue::NotAnOption;
  Answers answers = Answers::AtOnce;
};

// What a row does: set something through its handler, or ask for the help or the version.
enum class OptionRole { Setting, Help, Version };

// What the command line asks the program to do.
enum class Answer { Run, ShowHelp, ShowVersion };

// The default a row's help ends with, "(default ...)", worked out when --help is laid out, so
// that a default taken from the product's facts is not written down a second time.
using DefaultText = std::string (*)();

// How a row's value is read when the row has no handler of its own.
enum class ValueType {
  Text,    // as given: a file name, a name
  Whole,   // a whole number from `min` to `max`
  Tenths,  // seconds with at most one decimal, "0.5" or "2", from `min` to `max` tenths
};

// A row's value: its type and range, and the words its refusal says it in. The refusal reads
// "--NAME must be a whole number[ of UNIT] from MIN to MAX[EXAMPLE], got 'VALUE'" (for tenths,
// "--NAME must be UNIT from MIN to MAX with at most one decimal[EXAMPLE], got 'VALUE'"); a help
// text's "{range}" reads "MIN to MAX".
struct ValueSpec {
  ValueType type = ValueType::Text;
  std::uint32_t min = 0;
  std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  std::string_view unit;     // "frames a second"; for tenths "seconds"
  std::string_view example;  // ", e.g. 24, 25, 30, 50 or 60"
};

constexpr ValueSpec Whole(std::uint32_t min, std::uint32_t max, std::string_view unit = "",
                          std::string_view example = "") {
  return {ValueType::Whole, min, max, unit, example};
}
constexpr ValueSpec Tenths(std::uint32_t min, std::uint32_t max, std::string_view unit,
                           std::string_view example = "") {
  return {ValueType::Tenths, min, max, unit, example};
}

// A value read as its row's ValueSpec says: the text as given, and the number it reads as.
struct Value {
  std::string_view text;
  std::uint32_t number = 0;
};

// A row as the parser and the usage layout read it, whatever the program's settings.
struct OptionInfo {
  std::string_view name;       // with two dashes, "--seed"
  std::string_view valueName;  // empty for a flag, which takes no value
  std::string_view help;       // "{range}" in it reads as the value's range
  OptionRole role = OptionRole::Setting;
  DefaultText shownDefault = nullptr;
  ValueSpec value;
};

// `text` checked against `spec`. Throws UsageError, worded from the row, when it is not.
Value ReadValue(const OptionInfo& row, std::string_view text);

// "MIN to MAX", as help texts and refusals write the row's range: "1 to 999999", "0.1 to 60".
std::string RangeText(const ValueSpec& spec);

// The row's help with its "{range}" filled in, without the default.
std::string HelpText(const OptionInfo& row);

// Where a row's value goes: into one member of the settings, of any type a value converts to (a
// number, a std::optional of one, a path, a string, a std::optional of those).
template <typename Field>
struct Unwrapped {
  using type = Field;
};
template <typename Field>
struct Unwrapped<std::optional<Field>> {
  using type = Field;
};

template <auto Member>
struct Into;
template <typename Settings, typename Field, Field Settings::*Member>
struct Into<Member> {
  static void Store(Settings& settings, const Value& value) {
    using Held = typename Unwrapped<Field>::type;  // what a std::optional holds
    if constexpr (std::is_arithmetic_v<Held>) {
      settings.*Member = static_cast<Held>(value.number);
    } else {
      settings.*Member = Held(value.text);
    }
  }
};
template <auto Member>
inline constexpr auto INTO = &Into<Member>::Store;

// One option of a program whose settings are a `Settings`.
// A row either has a handler, for a value it reads itself (a size, a codec) or a flag, or its
// value's spec and the member the value goes into.
template <typename Settings>
struct Option {
  using Handler = void (*)(Settings& settings, std::string_view value);
  using Store = void (*)(Settings& settings, const Value& value);

  std::string_view name;       // with two dashes, "--seed"
  std::string_view valueName;  // empty for a flag, which takes no value
  std::string_view help;       // "{range}" in it reads as the value's range
  Handler apply = nullptr;  // gets the value (empty for a flag); throws UsageError when it is bad
  OptionRole role = OptionRole::Setting;
  DefaultText shownDefault = nullptr;
  ValueSpec value{};
  Store store = nullptr;  // where a value read as `value` says goes: INTO<&Settings::member>

  constexpr OptionInfo Info() const { return {name, valueName, help, role, shownDefault, value}; }

  void Apply(Settings& settings, std::string_view text) const {
    if (apply != nullptr) {
      apply(settings, text);
    } else {
      store(settings, ReadValue(Info(), text));
    }
  }
};

// The rows every program ends its table with; the parser answers them itself.
template <typename Settings>
constexpr Option<Settings> HelpOption() {
  return {"--help", "", "show this help and exit", nullptr, OptionRole::Help};
}
template <typename Settings>
constexpr Option<Settings> VersionOption() {
  return {"--version", "", "show the version and exit", nullptr, OptionRole::Version};
}

// Applies the value of row `row` (empty for a flag).
using ApplyRow = std::function<void(std::size_t row, std::string_view value)>;

// Reads the arguments after the program's name as `syntax` says, calling `apply` for each
// setting in the order given. Throws UsageError at the first argument it cannot accept.
Answer ParseRows(std::span<const std::string_view> arguments, const Syntax& syntax,
                 std::span<const OptionInfo> rows, const ApplyRow& apply);

// A program's table as the parser and the usage layout read it.
template <typename Settings>
std::vector<OptionInfo> InfoOf(std::span<const Option<Settings>> options) {
  std::vector<OptionInfo> rows;
  rows.reserve(options.size());
  for (const Option<Settings>& option : options) {
    rows.push_back(option.Info());
  }
  return rows;
}

// The same, for a program's table: each setting's handler is applied to `settings`.
template <typename Settings>
Answer ParseOptions(std::span<const std::string_view> arguments, const Syntax& syntax,
                    std::span<const Option<std::type_identity_t<Settings>>> options,
                    Settings& settings) {
  return ParseRows(
      arguments, syntax, InfoOf(options),
      [&](std::size_t row, std::string_view value) { options[row].Apply(settings, value); });
}

// What --help says around the table of options.
struct Usage {
  std::string_view program;   // "quorvel-render"
  std::string_view summary;   // what the program does; lines end with '\n'
  std::string_view epilogue;  // after the options, may be empty; lines end with '\n'
};

// The one usage layout:
//   Usage: PROGRAM [OPTION]...
//   SUMMARY
//
//   Options (how they may be written):
//     --name VALUE  help, each in one column
//
//   EPILOGUE
std::string UsageText(const Usage& usage, const Syntax& syntax, std::span<const OptionInfo> rows);

template <typename Settings>
std::string UsageText(const Usage& usage, const Syntax& syntax,
                      std::span<const Option<Settings>> options) {
  return UsageText(usage, syntax, InfoOf(options));
}

// The one line a program prints for a refused command line, without its line break:
// "PROGRAM: MESSAGE (see PROGRAM --help)".
std::string RefusalLine(std::string_view program, std::string_view message);

// What --version prints, with its line break: "PROGRAM VERSION\n".
std::string VersionLine(std::string_view program, std::string_view version);

}  // namespace cli
