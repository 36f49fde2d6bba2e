#include "linux/translations.h"

#include <glib.h>
#include <libintl.h>

#include <clocale>

#include "linux/gtk_mnemonic.h"

namespace gtk_shell {

std::string LocaleDirectoryBeside(std::string_view executable) {
  const std::string path(executable);
  char* const bin = g_path_get_dirname(path.c_str());
  char* const joined = g_build_filename(bin, QUORVEL_LOCALE_FROM_BINDIR, nullptr);
  // "bin/../share/locale" is shown as "share/locale" in any message that names it.
  char* const directory = g_canonicalize_filename(joined, nullptr);
  std::string result(directory);
  g_free(directory);
  g_free(joined);
  g_free(bin);
  return result;
}

std::optional<std::string> ProgramLocaleDirectory() {
  // The link names the executable itself, whichever symbolic link started it.
  char* const executable = g_file_read_link("/proc/self/exe", nullptr);
  if (executable == nullptr) {
    return std::nullopt;
  }
  std::string directory = LocaleDirectoryBeside(executable);
  g_free(executable);
  return directory;
}

void UseTranslations(const std::optional<std::string>& directory) {
  // gtk_init sets the locale too; the texts need it whether or not GTK has started.
  std::setlocale(LC_ALL, "");
  if (directory.has_value()) {
    bindtextdomain(product::TEXT_DOMAIN, directory->c_str());
  }
  // GTK takes UTF-8 whatever the locale's own character set.
  bind_textdomain_codeset(product::TEXT_DOMAIN, "UTF-8");
}

const char* Translated(ShownText text) {
  return g_dpgettext2(product::TEXT_DOMAIN, text.identifier, text.source);
}

std::string TranslatedMenuLabel(ShownText text) {
  return GtkMnemonicFromWindows(Translated(text));
}

}  // namespace gtk_shell
