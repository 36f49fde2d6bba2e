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

// The catalog the program's texts come from; none: English. Chosen again, as gettext does,
// whenever the messages' locale or LANGUAGE has changed since.
struct CatalogChoice {
  std::string directory;
  std::string chosenFor;  // the locale and LANGUAGE it was chosen under
  std::optional<MessageCatalog> catalog;
};
std::optional<CatalogChoice> g_choice;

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

std::string MessagesLocale() {
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  return messages != nullptr ? messages : "C";
}

bool IsCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

std::string LanguageVariable() {
  const char* language = g_getenv("LANGUAGE");
  return language != nullptr ? language : "";
}

// "language[_territory][.codeset][@modifier]" and its less specific forms, gettext's way:
// without the codeset, then without the territory, keeping the modifier before dropping it.
std::vector<std::string> FormsOf(std::string_view name) {
  const std::size_t at = name.find('@');
  const std::string_view modifier = at == std::string_view::npos ? "" : name.substr(at);
  const std::string_view base = name.substr(0, at);
  const std::string_view languageAndTerritory = base.substr(0, base.find('.'));
  const std::string_view language = languageAndTerritory.substr(0, languageAndTerritory.find('_'));
  std::vector<std::string> forms{
      std::string(name), std::string(languageAndTerritory) + std::string(modifier),
      std::string(languageAndTerritory), std::string(language) + std::string(modifier),
      std::string(language)};
  return forms;
}

std::optional<MessageCatalog> ChooseCatalog(const std::string& directory) {
  for (const std::string& language : CatalogLanguages()) {
    const std::string file =
        directory + "/" + language + "/LC_MESSAGES/" + product::TEXT_DOMAIN + ".mo";
    if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
      continue;
    }
    // A damaged catalog is passed over like a missing one.
    std::string problem;
    std::optional<MessageCatalog> catalog = MessageCatalog::Read(file, problem);
    if (catalog) {
      return catalog;
    }
    std::fprintf(stderr, "quorvel: passing over the catalog %s: %s\n", file.c_str(),
                 problem.c_str());
  }
  return std::nullopt;
}

const MessageCatalog* CurrentCatalog() {
  if (!g_choice) {
    return nullptr;
  }
  const std::string chosenFor = MessagesLocale() + "\n" + LanguageVariable();
  if (chosenFor != g_choice->chosenFor) {
    g_choice->chosenFor = chosenFor;
    g_choice->catalog = ChooseCatalog(g_choice->directory);
  }
  return g_choice->catalog ? &*g_choice->catalog : nullptr;
}

}  // namespace

std::vector<std::string> CatalogLanguages() {
  std::vector<std::string> languages;
  const std::string locale = MessagesLocale();
  // As gettext: under the C locale no catalog shows, whatever LANGUAGE says.
  if (IsCLocale(locale)) {
    return languages;
  }
  const auto add = [&](const std::string& name) {
    if (!name.empty() && !IsCLocale(name) &&
        std::find(languages.begin(), languages.end(), name) == languages.end()) {
      languages.push_back(name);
    }
  };
  // LANGUAGE's list, then the locale's name, each followed by its less specific forms and then
  // the region it shares a catalog with.
  std::vector<std::string> names;
  const std::string list = LanguageVariable();
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  names.push_back(locale);
  for (const std::string& name : names) {
    if (name.empty()) {
      continue;
    }
    const std::vector<std::string> forms = FormsOf(name);
    for (const std::string& form : forms) {
      add(form);
    }
    for (const auto& [regional, shared] : REGIONAL_FALLBACKS) {
      if (forms[2] == regional) {
        add(std::string(shared));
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
  g_choice.emplace();
  g_choice->directory = directory.value_or(SYSTEM_LOCALE_DIRECTORY);
  g_choice->chosenFor = MessagesLocale() + "\n" + LanguageVariable();
  g_choice->catalog = ChooseCatalog(g_choice->directory);
}

const char* Translated(ShownText text) {
  const MessageCatalog* const catalog = CurrentCatalog();
  const char* translation =
      catalog != nullptr ? catalog->Find(text.identifier, text.source) : nullptr;
  return translation != nullptr ? translation : text.source;
}

std::string TranslatedMenuLabel(ShownText text) {
  return GtkMnemonicFromWindows(Translated(text));
}

}  // namespace gtk_shell
