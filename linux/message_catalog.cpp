/*
 * Loads a compiled gettext catalog into a lookup table. Read pulls a file into memory and hands
 * the bytes to Parse, which copies them, checks header, tables and strings in that order, and
 * indexes the copy. Find then answers from the index alone. Keys and translations point into the
 * copy instead of owning text, so a returned pointer lasts only while some copy of the catalog
 * does.
 */
#include "linux/message_catalog.h"

#include <glib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace gtk_shell {

namespace {

constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t SWAPPED_MAGIC = 0xde120495;
constexpr std::uint32_t HEADER_BYTES = 28;
// Major revisions 0 and 1 share the layout of the two tables read here.
constexpr std::uint32_t MAX_MAJOR_REVISION = 1;
// Ours hold a few kilobytes; a catalog this large is not one of them.
constexpr std::size_t MAX_CATALOG_BYTES = 16 << 20;
// gettext's separator between a context and its source.
constexpr char CONTEXT_SEPARATOR = '\x04';

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : m_bytes(bytes), m_swapped(swapped) {}

  // Makes no bounds check: the caller must know that four bytes exist at `offset`. The memcpy
  // allows any alignment.
  std::uint32_t Word(std::uint64_t offset) const {
    std::array<unsigned char, 4> b{};
    std::memcpy(b.data(), m_bytes.data() + offset, b.size());
    if (m_swapped) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    std::uint32_t value = 0;
    std::memcpy(&value, b.data(), b.size());
    return value;
  }

  // The string entry `index` of the table at `table`: its bytes, which end in a NUL inside the
  // file, or none.
  std::optional<std::string_view> String(std::uint32_t table, std::uint32_t index) const {
    // An entry is two words, length then offset, so entry 3 starts 24 bytes into the table. Parse
    // must have checked the table's extent first.
    const std::uint64_t entry = table + 8ull * index;
    const std::uint32_t length = Word(entry);
    const std::uint64_t start = Word(entry + 4);
    // The sum is 64-bit and cannot wrap. `>=` leaves room for the NUL: in a 100-byte file, start
    // 90 with length 9 passes and length 10 fails.
    if (start + length >= m_bytes.size() || m_bytes[start + length] != '\0') {
      return std::nullopt;
    }
    return m_bytes.substr(start, length);
  }

 private:
  std::string_view m_bytes;
  bool m_swapped;
};

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes, std::string& problem) {
  if (bytes.size() < HEADER_BYTES) {
    problem = "it is too short for a catalog";
    return std::nullopt;
  }
  if (bytes.size() > MAX_CATALOG_BYTES) {
    problem = "it is too large for a catalog";
    return std::nullopt;
  }
  MessageCatalog catalog;
  // Shared, so that copying or moving the catalog leaves the text where the index points.
  catalog.m_bytes = std::make_shared<const std::string>(bytes);
  const std::string_view file = *catalog.m_bytes;
  std::uint32_t magic = 0;
  std::memcpy(&magic, file.data(), sizeof magic);
  if (magic != MAGIC && magic != SWAPPED_MAGIC) {
    problem = "it is not a compiled catalog";
    return std::nullopt;
  }
  const Reader reader(file, magic == SWAPPED_MAGIC);
  // The major revision is the upper half of the word; the minor one is ignored, so 0x00010002
  // passes as major 1.
  if (reader.Word(4) >> 16 > MAX_MAJOR_REVISION) {
    problem = "its revision is unknown";
    return std::nullopt;
  }
  const std::uint32_t count = reader.Word(8);
  const std::uint32_t sources = reader.Word(12);
  const std::uint32_t translations = reader.Word(16);
  for (const std::uint32_t table : {sources, translations}) {
    // 8ull widens the product: a count of 0x20000000 would wrap to 0 in 32 bits and pass.
    if (table < HEADER_BYTES || table + 8ull * count > file.size()) {
      problem = "its tables lie outside the file";
      return std::nullopt;
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<std::string_view> source = reader.String(sources, i);
    const std::optional<std::string_view> translation = reader.String(translations, i);
    if (!source || !translation) {
      problem = "string " + std::to_string(i) + " lies outside the file";
      return std::nullopt;
    }
    for (const std::string_view text : {*source, *translation}) {
      if (g_utf8_validate_len(text.data(), text.size(), nullptr) == FALSE) {
        problem = "string " + std::to_string(i) + " is not valid UTF-8";
        return std::nullopt;
      }
    }
    // A plural source carries its plural form after a NUL; the singular is the key.
    const std::string_view key = source->substr(0, source->find('\0'));
    const std::string_view singular = translation->substr(0, translation->find('\0'));
    // Skips the header entry, whose source is empty, and untranslated texts, so Find returns
    // nullptr for them. Of duplicate keys, the first stays.
    if (!key.empty() && !singular.empty()) {
      catalog.m_translations.emplace(key, translation->data());
    }
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::Read(const std::string& file, std::string& problem) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  // One byte over the limit, so that Parse refuses an oversized file instead of seeing it cut to
  // fit.
  bytes.resize(MAX_CATALOG_BYTES + 1);
  stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (stream.bad()) {
    problem = "it cannot be read";
    return std::nullopt;
  }
  // A shorter file ends the read early without setting bad(); gcount() gives its true size.
  bytes.resize(static_cast<std::size_t>(stream.gcount()));
  return Parse(bytes, problem);
}

const char* MessageCatalog::Find(std::string_view context, std::string_view source) const {
  std::string key;
  key.reserve(context.size() + 1 + source.size());
  // An empty context still adds the separator, so entries stored without a context are not found.
  key.append(context).append(1, CONTEXT_SEPARATOR).append(source);
  const auto found = m_translations.find(key);
  return found == m_translations.end() ? nullptr : found->second;
}

}  // namespace gtk_shell
