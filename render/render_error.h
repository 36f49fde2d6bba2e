// The failures the renderer reports to its user: each carries one sentence, printed as one line.
#pragma once

#include <stdexcept>

namespace render {

// Bad input or a failed read or write; the command prints it and exits with status 2. (A
// command line it cannot understand is a cli::UsageError.)
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace render
