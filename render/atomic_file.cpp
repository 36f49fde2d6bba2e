#include "render/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "cli/quoted_text.h"
#include "render/render_error.h"

namespace render {

namespace {

// Enough tries to step past temporary files left by other runs that were killed.
constexpr int MAX_NAME_ATTEMPTS = 100;
// As many links as the kernel follows before it reports a loop.
constexpr int MAX_LINK_HOPS = 40;
// POSIX's smallest file name limit is 14; Linux file systems allow 255.
constexpr long DEFAULT_NAME_MAX = 255;

std::string Describe(const std::filesystem::path& path) {
  return cli::QuotedText(path.string());
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

std::size_t NameMaxOf(const std::filesystem::path& folder) {
  errno = 0;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(limit > 0 ? limit : DEFAULT_NAME_MAX);
}

// Drops a UTF-8 sequence that `text` ends in the middle of, so that a shortened name is still
// text.
void TrimBrokenCharacter(std::string& text) {
  std::size_t continuation = 0;
  while (continuation < text.size() &&
         (static_cast<unsigned char>(text[text.size() - 1 - continuation]) & 0xC0) == 0x80) {
    ++continuation;
  }
  if (continuation == text.size()) {
    return;
  }
  const auto lead = static_cast<unsigned char>(text[text.size() - 1 - continuation]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > continuation + 1) {
    text.resize(text.size() - continuation - 1);
  }
}

}  // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& name) {
  std::filesystem::path path = name;
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_symlink(status)) {
      return path;
    }
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) {
      return path;
    }
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  throw RenderError("cannot write " + Describe(name) + ": " + ErrnoText(ELOOP));
}

std::string TemporaryFileName(const std::string& fileName, long processId, int attempt,
                              std::size_t nameMax) {
  const std::string suffix =
      "." + std::to_string(processId) + "." + std::to_string(attempt) + ".tmp";
  std::string prefix = "." + fileName;
  if (prefix.size() + suffix.size() > nameMax && nameMax > suffix.size()) {
    prefix.resize(nameMax - suffix.size());
    TrimBrokenCharacter(prefix);
  }
  return prefix + suffix;
}

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
  m_destination = FollowLinks(m_target);
  if (m_destination.filename().empty()) {
    throw RenderError("cannot write " + Describe(m_target) + ": it is a folder, not a file");
  }
  struct stat existing {};
  const bool exists = ::stat(m_destination.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    throw RenderError("cannot write " + Describe(m_target) + ": it is a folder, not a file");
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    throw RenderError("cannot write " + Describe(m_target) + ": it is not a regular file");
  }
  // Replacing a file needs only the folder's permission; cp opens the file itself, and so is
  // refused where the file's own mode forbids writing. Follow cp.
  if (exists && ::faccessat(AT_FDCWD, m_destination.c_str(), W_OK, AT_EACCESS) != 0) {
    throw RenderError("cannot write " + Describe(m_target) + ": " + ErrnoText(errno));
  }

  // Beside the destination, so that the rename stays within one file system; O_EXCL never takes
  // over a file that exists. A new file is opened with 0666, so the umask applies.
  const std::size_t nameMax = NameMaxOf(m_destination.parent_path());
  int descriptor = -1;
  int error = EEXIST;
  for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && error == EEXIST; ++attempt) {
    m_temporary = m_destination;
    m_temporary.replace_filename(
        TemporaryFileName(m_destination.filename().string(), ::getpid(), attempt, nameMax));
    descriptor =
        ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    error = descriptor < 0 ? errno : 0;
  }
  if (descriptor < 0) {
    m_temporary.clear();
    throw RenderError("cannot write " + Describe(m_target) + ": " + ErrnoText(error));
  }
  m_stream.reset(::fdopen(descriptor, "wb"));
  if (!m_stream) {
    error = errno;
    ::close(descriptor);
    Discard();
    throw RenderError("cannot write " + Describe(m_target) + ": " + ErrnoText(error));
  }
  if (exists) {
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    // Only root may give a file away; anyone else keeps the file as their own, as cp does.
    if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
      // Not allowed: the new file stays this user's own.
    }
    if (::fchmod(descriptor, existing.st_mode & 07777) != 0) {
      error = errno;
      Discard();
      throw RenderError("cannot write " + Describe(m_target) + ": " + ErrnoText(error));
    }
  }
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_destination(std::move(other.m_destination)),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_stream(std::move(other.m_stream)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    m_target = std::move(other.m_target);
    m_destination = std::move(other.m_destination);
    m_temporary = std::exchange(other.m_temporary, {});
    m_stream = std::move(other.m_stream);
  }
  return *this;
}

AtomicFile::~AtomicFile() {
  Discard();
}

void AtomicFile::Commit() {
  if (m_temporary.empty() || !m_stream) {
    throw RenderError("cannot write " + Describe(m_target) + ": the file was already closed");
  }
  int error = 0;
  if (std::fflush(m_stream.get()) != 0 || std::ferror(m_stream.get()) != 0) {
    error = errno != 0 ? errno : EIO;
  } else if (::fsync(::fileno(m_stream.get())) != 0) {
    error = errno;
  }
  // fclose reports late write errors too, so its result counts.
  if (std::fclose(m_stream.release()) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Discard();
    throw RenderError("cannot write " + Describe(m_target) + ": " + ErrnoText(error));
  }
  m_temporary.clear();
}

void AtomicFile::Discard() noexcept {
  m_stream.reset();
  if (!m_temporary.empty()) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
  }
}

}  // namespace render
