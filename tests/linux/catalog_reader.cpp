/*
 * Parses PO files line by line into a map from context and source text to translation, which the
 * lookups then search without changing it. A separate directory scan tells whether a locale's
 * language has a catalog.
 */
#include "tests/linux/catalog_reader.h"

#include <fstream>
#include <string_view>

namespace gtk_shell::test {
namespace {

// The text of `line`, which is `keyword "..."`.
std::string Unquote(std::string_view line, std::string_view keyword) {
  // The caller has already matched the keyword, the space and the opening quote, so there is
  // enough text to remove.
  line.remove_prefix(keyword.size() + 2);  // the keyword, a space, the opening quote
  if (!line.empty()) {
    line.remove_suffix(1);
  }
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash takes the next character with it, so an escaped backslash followed by n stays a
    // backslash and an n.
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      text += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
    } else {
      text += line[i];
    }
  }
  return text;
}

}  // namespace

Catalog Catalog::Read(const std::filesystem::path& file) {
  Catalog catalog;
  std::ifstream in(file);
  std::string line;
  std::string context;
  std::string id;
  while (std::getline(in, line)) {
    if (line.starts_with("msgctxt \"")) {
      context = Unquote(line, "msgctxt");
    } else if (line.starts_with("msgid \"")) {
      id = Unquote(line, "msgid");
    } else if (line.starts_with("msgstr \"")) {
      // The header's msgid is empty, so it is not stored as a translation.
      if (!id.empty()) {
        catalog.m_translations[{context, id}] = Unquote(line, "msgstr");
      }
      // An entry may have no msgctxt; without this reset it would inherit the previous entry's.
      context.clear();
      id.clear();
    }
  }
  return catalog;
}

bool HasCatalogForLanguageOf(const std::string& locale) {
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_PRODUCT_PO_DIR)) {
    const std::string stem = entry.path().stem().string();
    // The underscore keeps "nl" from matching a longer language code such as "nld".
    if (entry.path().extension() == ".po" &&
        (stem == language || stem.starts_with(language + "_"))) {
      return true;
    }
  }
  return false;
}

Catalog Catalog::OfLanguage(const std::string& code) {
  return Read(std::filesystem::path(QUORVEL_PRODUCT_PO_DIR) / (code + ".po"));
}

bool Catalog::Has(ShownText text) const {
  return m_translations.contains({text.identifier, text.source});
}

std::string Catalog::Translation(ShownText text) const {
  const auto found = m_translations.find({text.identifier, text.source});
  return found != m_translations.end() ? found->second : std::string();
}

}  // namespace gtk_shell::test
