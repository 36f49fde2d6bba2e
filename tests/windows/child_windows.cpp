/*
 * Walks one level of siblings from the first child, so grandchildren are left out; no children
 * gives an empty vector.
 */
#include "tests/windows/child_windows.h"

namespace windows_test {

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

}  // namespace windows_test
