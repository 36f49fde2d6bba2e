#include "render/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace render {

bool OpenClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // The lowest free number is this one, as those below it are open by now.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) {
      if (opened >= 0) {
        ::close(opened);
      }
      return false;
    }
  }
  return true;
}

}  // namespace render
