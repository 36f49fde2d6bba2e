// The framework's resource error: a drawing context, GDI object or other system resource that
// could not be had. The dialog procedure catches it at the boundary (see dialog.cpp).
#pragma once

#include <exception>

namespace win32 {

class ResourceError : public std::exception {
 public:
  const char* what() const noexcept override { return "A required resource was unavailable."; }
};

// The text the framework shows for a resource error outside painting.
inline constexpr const wchar_t* RESOURCE_ERROR_TEXT = L"A required resource was unavailable.";

// Returns `handle`, or throws ResourceError when it is null.
template <typename Handle>
Handle RequireResource(Handle handle) {
  if (handle == nullptr) {
    throw ResourceError();
  }
  return handle;
}

}  // namespace win32
