/*
 * Converts UTF-16 text to UTF-8 by calling WideCharToMultiByte twice, first to learn the byte
 * count and then to fill a string of that size.
 */
#include "tests/windows/narrow_text.h"

#include <cstddef>

#include "win32/windows_api.h"

namespace windows_test {

std::string Narrow(const std::wstring& text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
  // A count of 0, for empty text or a failed call, gives an empty string.
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

}  // namespace windows_test
