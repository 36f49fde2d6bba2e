// A failure that ends quorvel-saver with one line naming what went wrong.
#pragma once

#include <stdexcept>

namespace saver {

class SaverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What was asked for cannot be had here (the desktop lacks what it needs): exit status 69,
// EX_UNAVAILABLE, so that a script can tell it from a failure.
class SaverUnavailable : public SaverError {
 public:
  using SaverError::SaverError;
};

inline constexpr int UNAVAILABLE_STATUS = 69;

}  // namespace saver
