/*
 * Turns option rows into roff text and puts it into a page template. The overloads without
 * arguments pass the renderer's own table to those that take rows, and FillManualPage swaps the
 * results in for the two marks. Text from the rows is escaped piece by piece before the macros go
 * around it, since escaping a finished line would spoil its markup.
 */
#include "render/manual_page.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "render/render_options.h"

namespace render {

namespace {

// "\-\-size WxH" in bold and italic, as a manual page sets an option and its value.
std::string OptionWithValue(const cli::OptionInfo& row) {
  if (row.valueName.empty()) {
    return ".B " + RoffText(row.name);
  }
  // .BI joins its arguments without a space, so the quoted value name begins with one.
  return ".BI " + RoffText(row.name) + " \" " + RoffText(row.valueName) + "\"";
}

// Replaces the first match together with its newline, so `text` brings its own line ending. A mark
// at the very end of the page with no newline after it counts as missing.
void ReplaceLine(std::string& page, std::string_view mark, const std::string& text) {
  const std::string line = std::string(mark) + "\n";
  const std::size_t at = page.find(line);
  if (at == std::string::npos) {
    throw std::invalid_argument("the manual page's template has no line " + std::string(mark));
  }
  page.replace(at, line.size(), text);
}

}  // namespace

// "a-b" becomes "a\-b", and ".5" becomes "\&.5", where \& prints nothing. Only the start of the
// whole text gets this guard, not later lines within it.
std::string RoffText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
    out.insert(0, "\\&");
  }
  return out;
}

std::string ManualSynopsis() {
  return ManualSynopsis(cli::InfoOf(OptionTable()));
}

std::string ManualSynopsis(std::span<const cli::OptionInfo> rows) {
  std::string text = ".B " + std::string(PROGRAM_NAME) + "\n";
  for (const cli::OptionInfo& option : rows) {
    if (option.role != cli::OptionRole::Setting) {
      continue;
    }
    // The macros close up their arguments and the line break gives the space: "[--size WxH]", or
    // "[--name]" without a value.
    text += ".RB [ " + RoffText(option.name);
    if (!option.valueName.empty()) {
      text += "\n.IR " + RoffText(option.valueName) + " ]\n";
    } else {
      text += " ]\n";
    }
  }
  text += ".br\n.B " + std::string(PROGRAM_NAME) + "\n.BR \\-\\-help \" | \" \\-\\-version\n";
  return text;
}

std::string ManualOptionList() {
  return ManualOptionList(cli::InfoOf(OptionTable()));
}

std::string ManualOptionList(std::span<const cli::OptionInfo> rows) {
  std::string text;
  for (const cli::OptionInfo& row : rows) {
    text += ".TP\n" + OptionWithValue(row) + "\n";
    // A sentence starts with a capital, unless its first word is a name like "h264".
    std::string help = cli::HelpText(row);
    // "h264 or vp9" keeps its small letter because of the digits; "frames per second" becomes
    // "Frames per second".
    const std::string firstWord = help.substr(0, help.find_first_of(" ,:;"));
    if (std::none_of(firstWord.begin(), firstWord.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
      help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    }
    text += RoffText(help);
    if (row.shownDefault != nullptr) {
      text += " (default " + RoffText(row.shownDefault()) + ")";
    }
    text += ".\n";
  }
  return text;
}

std::string FillManualPage(std::string_view pageTemplate) {
  std::string page(pageTemplate);
  ReplaceLine(page, SYNOPSIS_MARK, ManualSynopsis());
  ReplaceLine(page, OPTION_LIST_MARK, ManualOptionList());
  return page;
}

}  // namespace render
