// A wide string as UTF-8, for the tests' failure messages and traces (GoogleTest prints narrow
// text).
#pragma once

#include <string>

namespace windows_test {

std::string Narrow(const std::wstring& text);

}  // namespace windows_test
