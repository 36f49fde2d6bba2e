#include "linux/translations.h"

#include <glib.h>
#include <libintl.h>

#include <clocale>

#include "linux/gtk_handle.h"
#include "linux/gtk_mnemonic.h"

namespace gtk_shell {

std::string LocaleDirectoryBeside(std::string_view executable) {
  const GlibString bin(g_path_get_dirname(std::string(executable).c_str()));
  const GlibString joined(g_build_filename(bin.Get(), QUORVEL_LOCALE_FROM_BINDIR, nullptr));
  // A plain path, ".." resolved, for gettext to open its catalogs under.
  const GlibString directory(g_canonicalize_filename(joined.Get(), nullptr));
  return directory.Get();
}

std::optional<std::string> ProgramLocaleDirectory() {
  // The link names the executable itself, whichever symbolic link started it.
  const GlibString executable(g_file_read_link("/proc/self/exe", nullptr));
  if (!executable) {
    return std::nullopt;
  }
  return LocaleDirectoryBeside(executable.Get());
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
