#include "linux/translations.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "linux/gtk_handle.h"
#include "linux/gtk_mnemonic.h"
#include "linux/message_catalog.h"

namespace gtk_shell {

namespace {

// Where gettext looks when a program names no folder of its own.
constexpr const char* SYSTEM_LOCALE_DIRECTORY = "/usr/share/locale";

// The catalog the program's texts come from, chosen once at start; none: English.
std::optional<MessageCatalog> g_catalog;

// Regional forms that share a catalog with another region, as the Windows programs and the page
// choose: Chinese by its script, Portuguese in Brazil's until a European catalog exists.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> REGIONAL_FALLBACKS{{
    {"zh_HK", "zh_TW"},
    {"zh_MO", "zh_TW"},
    {"zh_SG", "zh_CN"},
    {"zh", "zh_CN"},
    {"pt_PT", "pt_BR"},
    {"pt", "pt_BR"},
}};

// "zh_HK.UTF-8@x" as "zh_HK": the part that names a catalog's folder.
std::string_view LanguageAndRegion(std::string_view name) {
  return name.substr(0, name.find_first_of(".@"));
}

bool MessagesAreInC() {
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  return messages == nullptr || std::strcmp(messages, "C") == 0 ||
         std::strcmp(messages, "POSIX") == 0;
}

}  // namespace

std::vector<std::string> CatalogLanguages() {
  std::vector<std::string> languages;
  // As gettext: under the C locale no catalog shows, whatever LANGUAGE says.
  if (MessagesAreInC()) {
    return languages;
  }
  const auto add = [&](std::string_view name) {
    if (!name.empty() && name != "C" && name != "POSIX" &&
        std::find(languages.begin(), languages.end(), name) == languages.end()) {
      languages.emplace_back(name);
    }
  };
  // LANGUAGE's list, then the locale's, each followed by its less specific forms.
  for (const char* const* name = g_get_language_names_with_category("LC_MESSAGES");
       *name != nullptr; ++name) {
    add(*name);
    for (const auto& [regional, shared] : REGIONAL_FALLBACKS) {
      if (LanguageAndRegion(*name) == regional) {
        add(shared);
      }
    }
  }
  return languages;
}

std::string LocaleDirectoryBeside(std::string_view executable) {
  const GlibString bin(g_path_get_dirname(std::string(executable).c_str()));
  const GlibString joined(g_build_filename(bin.Get(), QUORVEL_LOCALE_FROM_BINDIR, nullptr));
  // A plain path, ".." resolved, for the catalogs to be opened under.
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
  g_catalog.reset();
  const std::string folder = directory.value_or(SYSTEM_LOCALE_DIRECTORY);
  for (const std::string& language : CatalogLanguages()) {
    const std::string file =
        folder + "/" + language + "/LC_MESSAGES/" + product::TEXT_DOMAIN + ".mo";
    if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
      continue;
    }
    // A damaged catalog is passed over like a missing one.
    std::string problem;
    g_catalog = MessageCatalog::Read(file, problem);
    if (g_catalog) {
      return;
    }
    std::fprintf(stderr, "quorvel: passing over the catalog %s: %s\n", file.c_str(),
                 problem.c_str());
  }
}

const char* Translated(ShownText text) {
  const char* translation = g_catalog ? g_catalog->Find(text.identifier, text.source) : nullptr;
  return translation != nullptr ? translation : text.source;
}

std::string TranslatedMenuLabel(ShownText text) {
  return GtkMnemonicFromWindows(Translated(text));
}

}  // namespace gtk_shell
