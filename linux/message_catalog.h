// A compiled gettext catalog (.mo) read by the program itself and checked before use: its header,
// every offset and length against the file's size, every string's end and its UTF-8. A catalog
// that fails any check is refused whole, with the reason, so that a damaged or truncated file
// can neither crash the program nor show broken texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gtk_shell {

class MessageCatalog {
 public:
  // The catalog in `bytes`, or none with `problem` saying why.
  static std::optional<MessageCatalog> Parse(std::string_view bytes, std::string& problem);
  // The catalog in `file`, or none with `problem` saying why (a file that cannot be read too).
  static std::optional<MessageCatalog> Read(const std::string& file, std::string& problem);

  // The translation of `source` in `context`, or nullptr where the catalog has none (or an empty
  // one, which gettext also treats as untranslated).
  const char* Find(std::string_view context, std::string_view source) const;

  std::size_t Size() const { return m_translations.size(); }

 private:
  std::shared_ptr<const std::string> m_bytes;  // the file; the table's views point into it
  std::unordered_map<std::string_view, const char*> m_translations;
};

}  // namespace gtk_shell
