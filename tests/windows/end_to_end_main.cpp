// The end-to-end test program's entry point: Google Test's options, then ours.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/windows/end_to_end_options.h"

namespace e2e {

// One instance, built on the first call: main fills it before the tests run, and they read the
// same object.
Options& TheOptions() {
  static Options options;
  return options;
}

}  // namespace e2e

namespace {

// "/unix/path" as Wine's drive Z: sees it.
std::wstring WindowsPath(std::string_view path) {
  std::wstring wide(path.begin(), path.end());
  // Only an absolute path gets the drive: "/tmp/a.png" ends as "Z:\tmp\a.png", while "a/b.png"
  // stays relative as "a\b.png".
  if (!wide.empty() && wide[0] == L'/') {
    wide = L"Z:" + wide;
  }
  for (wchar_t& c : wide) {
    c = c == L'/' ? L'\\' : c;
  }
  return wide;
}

// The value of `--name=value` when `argument` is that option.
bool OptionValue(std::string_view argument, std::string_view prefix, std::string_view& value) {
  // substr stops at the end of a shorter argument, which then compares unequal.
  if (argument.substr(0, prefix.size()) != prefix) {
    return false;
  }
  value = argument.substr(prefix.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  e2e::Options& options = e2e::TheOptions();
  // InitGoogleTest has already taken its own flags out of argv, so whatever is left must be ours.
  for (int i = 1; i < argc; ++i) {
    std::string_view value;
    if (OptionValue(argv[i], "--screenshot=", value)) {
      options.screenshotPath = WindowsPath(value);
    } else if (OptionValue(argv[i], "--soak-seconds=", value)) {
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), options.soakSeconds);
      // from_chars stops at the first non-digit: "30s" parses as 30 but leaves `end` before the
      // "s", so it is refused, as are an empty value and "-1".
      if (error != std::errc{} || end != value.data() + value.size() || options.soakSeconds < 0) {
        std::fprintf(stderr, "windows_end_to_end_tests: --soak-seconds needs a whole number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "windows_end_to_end_tests: unknown option '%s'\n", argv[i]);
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
