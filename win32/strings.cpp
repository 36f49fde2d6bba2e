#include "win32/strings.h"

#include "win32/app_context.h"

namespace win32 {

std::wstring LoadResourceString(HINSTANCE module, UINT id) {
  // With a zero buffer size LoadStringW hands out a pointer to the resource itself, so a string
  // of any length is read whole.
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr) {
    return {};
  }
  return std::wstring(text, static_cast<std::size_t>(length));
}

std::wstring LoadResourceString(UINT id) {
  return LoadResourceString(ResourceModule(), id);
}

std::wstring LoadResourceStringOr(UINT id, std::wstring_view fallback) {
  std::wstring text = LoadResourceString(id);
  return text.empty() ? std::wstring(fallback) : text;
}

}  // namespace win32
