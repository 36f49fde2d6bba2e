// Menu texts come from the product layer with their mnemonics marked the Windows way; GTK marks
// them its own way.
#pragma once

#include <string>
#include <string_view>

namespace gtk_shell {

// Turns a Windows menu text ("&A" marks the mnemonic, "&&" is a literal ampersand) into GTK's
// form ("_A", "__" for a literal underscore).
std::string GtkMnemonicFromWindows(std::string_view text);

}  // namespace gtk_shell
