/*
 * Guards the standard descriptors at startup and reports output that could not be written. Both
 * functions signal failure by returning false and leave ending the program to the caller.
 */
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

bool OpenClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    // EBADF is the error that means the descriptor is closed; after any other result it is left
    // alone.
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // The lowest free number is this one, as those below it are open by now.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened != descriptor) {
      if (opened >= 0) {
        ::close(opened);
      }
      return false;
    }
  }
  return true;
}

bool WriteStandardOutput(std::string_view program, std::string_view text) {
  // Cleared so that an older error is not reported as the reason. If the failed write sets none,
  // EIO stands in below.
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) {
    return true;
  }
  const int error = errno != 0 ? errno : EIO;
  // The precision bounds the read, because a string_view need not end in a NUL.
  std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
               static_cast<int>(program.size()), program.data(), std::strerror(error));
  return false;
}

}  // namespace cli
