// The child windows of a window, for tests that look at a dialog's controls from inside the
// program or from outside it.
#pragma once

#include <vector>

#include "win32/windows_api.h"

namespace windows_test {

// The child windows of `parent` in creation (tab) order.
std::vector<HWND> Children(HWND parent);

}  // namespace windows_test
