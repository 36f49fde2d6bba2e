// A failure that ends quorvel-saver with one line naming what went wrong.
#pragma once

#include <stdexcept>

namespace saver {

class SaverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace saver
