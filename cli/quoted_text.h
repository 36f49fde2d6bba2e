// Text from the user, quoted for an error message that must stay one line on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// 'text' in single quotes, with every control character (a line break, a tab, an escape
// sequence's ESC) written as \xHH, so that the message stays on its line and nothing in it
// talks to the terminal. Other bytes, UTF-8 among them, are kept as they are.
std::string QuotedText(std::string_view text);

}  // namespace cli
