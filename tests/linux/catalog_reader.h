// The product's catalogs as the tests read them, independently of gettext: what each language
// must show for each text.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "linux/translations.h"

namespace gtk_shell::test {

// A catalog's translations by (msgctxt, msgid), read from a PO file of single-line strings with
// C escapes, as the build writes them (the header's continued lines are skipped).
class Catalog {
 public:
  static Catalog Read(const std::filesystem::path& file);
  // The build's catalog of `code` ("de", "zh_CN").
  static Catalog OfLanguage(const std::string& code);

  bool Has(ShownText text) const;
  // The translation of `text`; empty when the catalog lacks it.
  std::string Translation(ShownText text) const;
  std::size_t Size() const { return m_translations.size(); }

 private:
  std::map<std::pair<std::string, std::string>, std::string> m_translations;
};

// The locale the tests take for a language without a catalog, chosen when the build is
// configured (tests/no_catalog_language.cmake), so that adding a language breaks no test.
inline constexpr const char* NO_CATALOG_LOCALE = QUORVEL_TEST_NO_CATALOG_LOCALE;

// Whether the build has a catalog for the language of `locale` ("nl_NL.UTF-8": nl.po, nl_*.po).
bool HasCatalogForLanguageOf(const std::string& locale);

}  // namespace gtk_shell::test
