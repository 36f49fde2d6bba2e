/*
 * Matches each argument to a row of the table, settles its value and then acts on the row's role.
 * ParseRows makes one pass and calls the caller's apply as it goes, so settings read before a
 * refusal have already been applied when UsageError is thrown. The order of checks decides which
 * message a faulty argument gets: unknown name, repeat, then value.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "cli/quoted_text.h"

namespace cli {

namespace {

// The row `typed` (an argument up to its '=') names, if any.
std::optional<std::size_t> FindRow(std::span<const OptionInfo> rows, std::string_view typed,
                                   DashForms dashes) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string_view name = rows[row].name;
    // Names are stored with two dashes, so dropping the first character of "--seed" gives the
    // "-seed" that OneOrTwo also takes. The first matching row wins.
    if (typed == name ||
        (dashes == DashForms::OneOrTwo && !typed.starts_with("--") && typed == name.substr(1))) {
      return row;
    }
  }
  return std::nullopt;
}

// "-" alone is no option: by convention it names standard input or output.
bool LooksLikeAnOption(std::string_view argument) {
  return argument.size() > 1 && argument.starts_with('-');
}

std::string WantsAValue(const OptionInfo& row) {
  return std::string(row.name) + " wants a value: " + std::string(row.valueName);
}

}  // namespace

Answer ParseRows(std::span<const std::string_view> arguments, const Syntax& syntax,
                 std::span<const OptionInfo> rows, const ApplyRow& apply) {
  Answer answer = Answer::Run;
  // Runs parallel to `rows` and is marked by row, so "-seed" and "--seed" count as the same
  // option.
  std::vector<bool> given(rows.size(), false);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!LooksLikeAnOption(argument)) {
      throw UsageError("unexpected argument " + QuotedText(argument));
    }
    const std::size_t equals = argument.find('=');
    // Without an '=', `equals` is npos and substr takes the whole argument.
    const std::string_view typed = argument.substr(0, equals);
    const std::optional<std::size_t> found = FindRow(rows, typed, syntax.dashes);
    if (!found) {
      throw UsageError("unknown option " + QuotedText(typed));
    }
    const OptionInfo& row = rows[*found];
    const std::string name(row.name);
    if (given[*found] && syntax.repeats == Repeats::Refused) {
      throw UsageError(name + " is given more than once");
    }
    given[*found] = true;

    std::string_view value;
    if (row.valueName.empty()) {
      if (equals != std::string_view::npos) {
        throw UsageError(name + " takes no value");
      }
    } else if (equals != std::string_view::npos) {
      // Only the first '=' splits, so "--name=a=b" gives the value "a=b".
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && (syntax.followingValue == FollowingValue::Anything ||
                                            !arguments[i + 1].starts_with("--"))) {
      // Stepping `i` here consumes the value, or the loop would read it next as an option. Under
      // NotAnOption a single dash is still accepted, so "-5" can be a value.
      value = arguments[++i];
    } else {
      throw UsageError(WantsAValue(row));
    }
    // Catches both "--seed=" and an empty argument following "--seed".
    if (!row.valueName.empty() && value.empty()) {
      throw UsageError(WantsAValue(row) + ", got an empty one");
    }

    switch (row.role) {
      case OptionRole::Setting:
        apply(*found, value);
        break;
      case OptionRole::Help:
        answer = Answer::ShowHelp;
        break;
      case OptionRole::Version:
        // Matters only when parsing goes on after an answer: a --version after --help must not
        // replace it, while a later --help replaces --version.
        if (answer != Answer::ShowHelp) {
          answer = Answer::ShowVersion;
        }
        break;
    }
    if (answer != Answer::Run && syntax.answers == Answers::AtOnce) {
      return answer;
    }
  }
  return answer;
}

}  // namespace cli
