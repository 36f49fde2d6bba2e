// Only one screen saver on a Wayland session: an idle daemon run without -w starts the command
// again at every timeout, and overlays would pile up. The first --overlay holds an advisory lock
// on a file in XDG_RUNTIME_DIR, named after the compositor's socket; the system lets it go when
// the process ends, however it ends.
#pragma once

#include <optional>
#include <string>

namespace saver {

class OverlayLock {
 public:
  // The lock, or none when another process holds it. Without XDG_RUNTIME_DIR, or where the file
  // cannot be made, there is nothing to share a lock through and the overlay goes on alone.
  static std::optional<OverlayLock> Take();
  // No lock at all, for what may run many times over.
  static OverlayLock Unshared() { return OverlayLock(-1); }

  OverlayLock(OverlayLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  OverlayLock& operator=(OverlayLock&&) = delete;
  ~OverlayLock();

  // The lock file for the session that XDG_RUNTIME_DIR and WAYLAND_DISPLAY name; empty without
  // XDG_RUNTIME_DIR.
  static std::string LockPath(const char* runtimeDir, const char* waylandDisplay);

 private:
  explicit OverlayLock(int fd) : m_fd(fd) {}
  int m_fd;
};

}  // namespace saver
