// The framework's resource error: a drawing context, GDI object or other system resource that
// could not be had. The dialog procedure catches it at the boundary (see dialog.cpp).
#pragma once

#include <exception>

#include "product/product.h"

namespace win32 {

class ResourceError : public std::exception {
 public:
  const char* what() const noexcept override { return product::text::RESOURCE_UNAVAILABLE; }
};

// The text the framework shows for a resource error outside painting, unless the satellite in
// use has its own (IDS_FRAMEWORK_RESOURCE_UNAVAILABLE).
inline constexpr const wchar_t* RESOURCE_ERROR_TEXT = product::wide_text::RESOURCE_UNAVAILABLE;

// Returns `handle`, or throws ResourceError when it is null.
template <typename Handle>
Handle RequireResource(Handle handle) {
  if (handle == nullptr) {
    throw ResourceError();
  }
  return handle;
}

}  // namespace win32
