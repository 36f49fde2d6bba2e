// What the user reads: the same texts as the Windows program's resources, and the names under
// which the desktop knows the program.
#pragma once

#include <string>
#include <string_view>

namespace gtk_shell {

inline constexpr const char* APP_ID = "org.quorvel.Quorvel";  // also the icon's name
inline constexpr const char* APP_NAME = "Quorvel";
inline constexpr const char* MAIN_TITLE = "Quorvel";
inline constexpr const char* ABOUT_ITEM_TEXT = "关于 Quorvel(&A)...";  // Windows mnemonic syntax
inline constexpr const char* ABOUT_TITLE = "关于 Quorvel";
inline constexpr const char* FULLSCREEN_ITEM_TEXT = "全屏(&F)";  // Windows mnemonic syntax
inline constexpr const char* RESOURCE_ERROR_TEXT = "A required resource was unavailable.";
inline constexpr const char* VERSION_LINE = "Quorvel Version 1.0";
inline constexpr const char* NOTICE_LINE = "版权所有 (C) 2026";  // as in the Windows About box
inline constexpr const char* OK_TEXT = "确定";
inline constexpr const char* HELP_FAILED_TEXT = "Failed to launch help.";
// The manual page, as the desktop's help viewer (yelp, khelpcenter) opens one.
inline constexpr const char* HELP_URI = "man:quorvel(1)";

// Turns a Windows menu text ("&A" marks the mnemonic, "&&" is a literal ampersand) into GTK's
// form ("_A", "__" for a literal underscore).
std::string GtkMnemonicFromWindows(std::string_view text);

}  // namespace gtk_shell
