/*
 * Builds one lock path per runtime folder and compositor, opens that file and tries a flock on it
 * without waiting. The object returned owns the descriptor, and a lock it took lasts until that is
 * closed.
 */
#include "linux/saver/overlay_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace saver {

std::string OverlayLock::LockPath(const char* runtimeDir, const char* waylandDisplay) {
  if (runtimeDir == nullptr || *runtimeDir == '\0') {
    return {};
  }
  // WAYLAND_DISPLAY may be a path of its own; its slashes would make folders.
  std::string display =
      waylandDisplay != nullptr && *waylandDisplay != '\0' ? waylandDisplay : "wayland-0";
  // For example, /tmp/w becomes _tmp_w.
  std::replace(display.begin(), display.end(), '/', '_');
  return std::string(runtimeDir) + "/quorvel-saver-overlay-" + display + ".lock";
}

std::optional<OverlayLock> OverlayLock::Take() {
  const std::string path = LockPath(std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"));
  if (path.empty()) {
    return OverlayLock(-1);
  }
  // Close-on-exec matters because a flock belongs to the open file: a program started from here
  // that inherited it would keep the lock held.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return OverlayLock(-1);
  }
  // Owns fd before the attempt, so the refusal below closes it.
  OverlayLock lock(fd);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return std::nullopt;
    }
  }
  return lock;
}

OverlayLock::~OverlayLock() {
  if (m_fd >= 0) {
    close(m_fd);
  }
}

}  // namespace saver
