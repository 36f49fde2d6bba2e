#include "linux/gtk_mnemonic.h"

namespace gtk_shell {

std::string GtkMnemonicFromWindows(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      result += "__";
    } else if (c == '&' && i + 1 < text.size()) {
      // "&&" is a literal ampersand; "&x" marks x as the mnemonic.
      result += text[i + 1] == '&' ? "&" : "_";
      if (text[i + 1] == '&') {
        ++i;
      }
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace gtk_shell
