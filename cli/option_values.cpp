/*
 * Turns an option's text into a checked Value and words the range it is checked against. ReadValue
 * picks the parser by the row's ValueType, tests the number against min and max, and throws
 * UsageError built by Wanted when either step fails. Tenths are held as whole numbers throughout,
 * so 0.5 seconds is 5 in the spec, the comparison and the Value. Refusals and help texts both
 * write their limits through NumberText.
 */
#include <optional>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "cli/quoted_text.h"
#include "cli/text_parsing.h"

namespace cli {

namespace {

// Seconds with at most one decimal, "0.5" or "2", as tenths of a second.
std::optional<std::uint32_t> ParseTenths(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view tenth = point == std::string_view::npos ? "0" : text.substr(point + 1);
  // Four digits at most keep the result within 99999, far from overflow. "0.5" gives 5 and "2"
  // gives 20, while ".5", "2." and "1.25" are refused.
  if (whole.empty() || whole.size() > 4 || tenth.size() != 1) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> seconds = ParseUnsigned32(whole);
  const std::optional<std::uint32_t> tenths = ParseUnsigned32(tenth);
  if (!seconds || !tenths) {
    return std::nullopt;
  }
  return *seconds * 10 + *tenths;
}

// Drops a zero decimal: 5 reads "0.5" and 600 reads "60".
std::string TenthsText(std::uint32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += std::to_string(tenths % 10);
  }
  return text;
}

std::string NumberText(const ValueSpec& spec, std::uint32_t number) {
  return spec.type == ValueType::Tenths ? TenthsText(number) : std::to_string(number);
}

// What the refusal says the value must be: "a whole number of seconds from 1 to 60".
std::string Wanted(const ValueSpec& spec) {
  const std::string range =
      " from " + NumberText(spec, spec.min) + " to " + NumberText(spec, spec.max);
  if (spec.type == ValueType::Tenths) {
    return std::string(spec.unit) + range + " with at most one decimal" + std::string(spec.example);
  }
  std::string text = "a whole number";
  if (!spec.unit.empty()) {
    text += " of ";
    text += spec.unit;
  }
  return text + range + std::string(spec.example);
}

}  // namespace

Value ReadValue(const OptionInfo& row, std::string_view text) {
  const ValueSpec& spec = row.value;
  if (spec.type == ValueType::Text) {
    // Text has no range to check, and its number stays 0.
    return {text};
  }
  const std::optional<std::uint32_t> number =
      spec.type == ValueType::Tenths ? ParseTenths(text) : ParseUnsigned32(text);
  if (!number || *number < spec.min || *number > spec.max) {
    throw UsageError(std::string(row.name) + " must be " + Wanted(spec) + ", got " +
                     QuotedText(text));
  }
  return {text, *number};
}

std::string RangeText(const ValueSpec& spec) {
  return NumberText(spec, spec.min) + " to " + NumberText(spec, spec.max);
}

std::string HelpText(const OptionInfo& row) {
  static constexpr std::string_view MARK = "{range}";
  std::string help(row.help);
  const std::size_t at = help.find(MARK);
  // Only the first mark is filled in; help without one is returned unchanged.
  if (at != std::string::npos) {
    help.replace(at, MARK.size(), RangeText(row.value));
  }
  return help;
}

}  // namespace cli
