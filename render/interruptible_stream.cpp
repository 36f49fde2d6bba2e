#include "render/interruptible_stream.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "render/interrupt_watch.h"

namespace render {

namespace {

struct Cookie {
  int descriptor;
  DescriptorOwnership ownership;
};

// Waits for room for the next write, or for a signal; false with errno EINTR for a signal. The
// wake descriptor only ends the poll; whether the signal still counts is Requested's to say.
bool WaitForRoom(int descriptor) {
  for (;;) {
    const int wake = InterruptWatch::WakeDescriptor();
    pollfd waits[2] = {{descriptor, POLLOUT, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(waits, wake >= 0 ? 2 : 1, -1);
    if (InterruptWatch::Requested()) {
      errno = EINTR;
      return false;
    }
    // POLLERR and POLLHUP too: the write that follows says why.
    if (ready > 0 && waits[0].revents != 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return true;
    }
  }
}

ssize_t WriteCookie(void* opaque, const char* data, std::size_t size) {
  const auto* cookie = static_cast<const Cookie*>(opaque);
  std::size_t done = 0;
  while (done < size) {
    if (!WaitForRoom(cookie->descriptor)) {
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    const ssize_t written =
        ::write(cookie->descriptor, data + done, std::min<std::size_t>(size - done, PIPE_BUF));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<std::size_t>(written);
  }
  return static_cast<ssize_t>(done);
}

// Devices may be gone back in (an animation on /dev/null); pipes and FIFOs say ESPIPE.
int SeekCookie(void* opaque, off64_t* position, int whence) {
  const auto* cookie = static_cast<const Cookie*>(opaque);
  const off64_t reached = ::lseek64(cookie->descriptor, *position, whence);
  if (reached < 0) {
    return -1;
  }
  *position = reached;
  return 0;
}

int CloseCookie(void* opaque) {
  const auto* cookie = static_cast<const Cookie*>(opaque);
  const int result =
      cookie->ownership == DescriptorOwnership::Owned ? ::close(cookie->descriptor) : 0;
  delete cookie;
  return result;
}

}  // namespace

std::FILE* OpenInterruptibleStream(int descriptor, DescriptorOwnership ownership,
                                   StreamBuffering buffering) {
  auto* cookie = new (std::nothrow) Cookie{descriptor, ownership};
  if (cookie == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  const cookie_io_functions_t functions{nullptr, WriteCookie, SeekCookie, CloseCookie};
  std::FILE* stream = ::fopencookie(cookie, "w", functions);
  if (stream == nullptr) {
    delete cookie;
    return nullptr;
  }
  if (buffering == StreamBuffering::None) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
  return stream;
}

}  // namespace render
