/*
 * Lays out the --help page and the single lines for refusals and versions. UsageText goes over the
 * rows twice, first to find the widest synopsis and then to write each row padded to it, with
 * HelpText filling in the ranges. OptionsHeading derives its wording from the syntax and the rows,
 * so it mentions only forms the table can use.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "cli/option_table.h"

namespace cli {

namespace {

// "--name VALUE", as the option column shows it.
std::string Synopsis(const OptionInfo& row) {
  std::string text(row.name);
  if (!row.valueName.empty()) {
    text += ' ';
    text += row.valueName;
  }
  return text;
}

// The heading of the options says what the syntax takes beyond "--name value".
std::string OptionsHeading(const Syntax& syntax, std::span<const OptionInfo> rows) {
  // A table of flags alone has no value to join with '=', so that form is left out.
  const bool values = std::any_of(rows.begin(), rows.end(),
                                  [](const OptionInfo& row) { return !row.valueName.empty(); });
  std::string forms;
  if (syntax.dashes == DashForms::OneOrTwo) {
    forms = "one dash or two";
  }
  if (values) {
    forms += forms.empty() ? "also written --option=value" : "; also written --option=value";
  }
  return forms.empty() ? "Options:\n" : "Options (" + forms + "):\n";
}

}  // namespace

std::string UsageText(const Usage& usage, const Syntax& syntax, std::span<const OptionInfo> rows) {
  std::size_t column = 0;
  for (const OptionInfo& row : rows) {
    column = std::max(column, Synopsis(row).size());
  }
  std::string text = "Usage: ";
  text += usage.program;
  text += " [OPTION]...\n";
  text += usage.summary;
  // The summary ends its own last line, so this break makes the blank line.
  text += '\n';
  text += OptionsHeading(syntax, rows);
  for (const OptionInfo& row : rows) {
    const std::string synopsis = Synopsis(row);
    text += "  ";
    text += synopsis;
    // Column is the largest synopsis size, so the subtraction can't wrap. With "--seed N" (8) as
    // the widest, "--help" (6) is followed by 4 spaces.
    text.append(column - synopsis.size() + 2, ' ');
    text += HelpText(row);
    if (row.shownDefault != nullptr) {
      text += " (default ";
      text += row.shownDefault();
      text += ')';
    }
    text += '\n';
  }
  if (!usage.epilogue.empty()) {
    text += '\n';
    text += usage.epilogue;
  }
  return text;
}

std::string RefusalLine(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  line += " (see ";
  line += program;
  line += " --help)";
  return line;
}

std::string VersionLine(std::string_view program, std::string_view version) {
  std::string line(program);
  line += ' ';
  line += version;
  line += '\n';
  return line;
}

}  // namespace cli
