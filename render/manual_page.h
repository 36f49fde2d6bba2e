// The manual page quorvel-render(1): its synopsis and option list are made from the option table
// that --help reads, so that neither can go stale; the rest is the page's template.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"

namespace render {

// What replaces the template's lines "%OPTION_SYNOPSIS%" and "%OPTION_LIST%".
inline constexpr std::string_view SYNOPSIS_MARK = "%OPTION_SYNOPSIS%";
inline constexpr std::string_view OPTION_LIST_MARK = "%OPTION_LIST%";

// `text` for roff: backslashes and dashes escaped, and a line that would start with a control
// character ('.' or '\'') made plain text.
std::string RoffText(std::string_view text);

// The synopsis: one bracketed item a row of the renderer's table (or of `rows`), each option
// with its value name.
std::string ManualSynopsis();
std::string ManualSynopsis(std::span<const cli::OptionInfo> rows);

// One tagged paragraph a row: the option and its value name, then its help and default.
std::string ManualOptionList();
std::string ManualOptionList(std::span<const cli::OptionInfo> rows);

// The template with its marked lines replaced. Throws std::invalid_argument when a mark is
// missing.
std::string FillManualPage(std::string_view pageTemplate);

}  // namespace render
