// The window's texts in the user's language: the gettext catalogs the build makes from
// product/po, chosen as gettext chooses them (LANGUAGE beside a locale, then the locale, each
// with its less specific forms) with the regional fallbacks every Quorvel program shares, each
// checked before use (see MessageCatalog), and looked up with each text's identifier as the
// context of its English source.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "product/product.h"

namespace gtk_shell {

// A text the program shows: its identifier (the catalogs' msgctxt) and its English source (their
// msgid), which shows wherever no catalog translates it. The product layer ties the two, so
// neither is written here.
using ShownText = product::SourceText;
namespace shown = product::source_text;

// Where the catalogs of a program whose executable is `executable` lie: share/locale reached
// from its bin/ as the installation lays them out (the build tree lays its own out the same).
std::string LocaleDirectoryBeside(std::string_view executable);

// The running program's: beside the executable /proc/self/exe names, wherever the program was
// installed (under /usr by the package, under any --prefix, or in the build tree); nothing
// where that link cannot be read.
std::optional<std::string> ProgramLocaleDirectory();

// The catalogs' languages in the order they are tried, for the messages' locale as set: none
// under the C locale; Hong Kong and Macao take Traditional Chinese after their own, Singapore
// Simplified, Portugal Brazil's Portuguese.
std::vector<std::string> CatalogLanguages();

// Reads the user's locale (LC_ALL, LC_MESSAGES, LANG, and LANGUAGE for the messages) and takes
// the first catalog of CatalogLanguages() under `directory` (gettext's own default without one)
// that passes its checks; one that fails is passed over with one line on standard error. With
// none, the texts are English. As with gettext, a later change of the messages' locale or of
// LANGUAGE chooses again at the next text.
void UseTranslations(const std::optional<std::string>& directory);

// `text` in the language of the messages' locale, or its English source.
const char* Translated(ShownText text);
// A menu text, translated, with its mnemonic in GTK's form ("_A").
std::string TranslatedMenuLabel(ShownText text);

}  // namespace gtk_shell
