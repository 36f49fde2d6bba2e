// The end-to-end test program's options, read from its command line by its main.
#pragma once

#include <string>

namespace e2e {

struct Options {
  // --screenshot=PATH: where the screenshot test writes its picture; empty skips it.
  std::wstring screenshotPath;
  // --soak-seconds=N: how long the soak runs quorvel.exe; 0 skips it.
  int soakSeconds = 0;
};

Options& TheOptions();

}  // namespace e2e
