// The window's texts in the user's language, through GNU gettext: the catalogs the build makes
// from product/po, looked up with each text's identifier as the context of its English source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "product/product.h"

namespace gtk_shell {

// A text the program shows: its identifier (the catalogs' msgctxt) and its English source (their
// msgid), which shows wherever no catalog translates it.
struct ShownText {
  const char* identifier;
  const char* source;
};

// Every text the GTK program shows, each tied to its identifier here and nowhere else.
namespace shown {
inline constexpr ShownText ABOUT_NOTICE{"about.notice", product::source_text::ABOUT_NOTICE};
inline constexpr ShownText ABOUT_OK{"about.ok", product::source_text::ABOUT_OK};
inline constexpr ShownText ABOUT_TITLE{"about.title", product::source_text::ABOUT_TITLE};
inline constexpr ShownText ABOUT_VERSION{"about.version", product::source_text::ABOUT_VERSION};
inline constexpr ShownText HELP_FAILED{"help.failed", product::source_text::HELP_FAILED};
inline constexpr ShownText MENU_ABOUT{"menu.about", product::source_text::MENU_ABOUT};
inline constexpr ShownText MENU_BUTTON{"menu.button", product::source_text::MENU_BUTTON};
inline constexpr ShownText MENU_FULLSCREEN{"menu.fullscreen",
                                           product::source_text::MENU_FULLSCREEN};
inline constexpr ShownText MENU_PAUSE{"menu.pause", product::source_text::MENU_PAUSE};
inline constexpr ShownText MENU_PLAY{"menu.play", product::source_text::MENU_PLAY};
inline constexpr ShownText PICTURE_DESCRIPTION{"picture.description",
                                               product::source_text::PICTURE_DESCRIPTION};
inline constexpr ShownText PICTURE_NAME{"picture.name", product::source_text::PICTURE_NAME};
inline constexpr ShownText RESOURCE_UNAVAILABLE{"resource.unavailable",
                                                product::source_text::RESOURCE_UNAVAILABLE};
inline constexpr ShownText STATE_PAUSED{"state.paused", product::source_text::STATE_PAUSED};

// All of them, for the tests that hold them against the catalogs.
inline constexpr ShownText ALL[] = {
    ABOUT_NOTICE,        ABOUT_OK,     ABOUT_TITLE,          ABOUT_VERSION, HELP_FAILED,
    MENU_ABOUT,          MENU_BUTTON,  MENU_FULLSCREEN,      MENU_PAUSE,    MENU_PLAY,
    PICTURE_DESCRIPTION, PICTURE_NAME, RESOURCE_UNAVAILABLE, STATE_PAUSED,
};
}  // namespace shown

// Where the catalogs of a program whose executable is `executable` lie: share/locale reached
// from its bin/ as the installation lays them out (the build tree lays its own out the same).
std::string LocaleDirectoryBeside(std::string_view executable);

// The running program's: beside the executable /proc/self/exe names, wherever the program was
// installed (under /usr by the package, under any --prefix, or in the build tree); nothing
// where that link cannot be read.
std::optional<std::string> ProgramLocaleDirectory();

// Reads the user's locale (LC_ALL, LC_MESSAGES, LANG, and LANGUAGE for the messages) and binds
// the program's text domain, in UTF-8, to `directory`, or to gettext's own default without one.
void UseTranslations(const std::optional<std::string>& directory);

// `text` in the language of the messages' locale, or its English source.
const char* Translated(ShownText text);
// A menu text, translated, with its mnemonic in GTK's form ("_A").
std::string TranslatedMenuLabel(ShownText text);

}  // namespace gtk_shell
