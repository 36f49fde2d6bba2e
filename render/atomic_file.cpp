#include "render/atomic_file.h"

#include <fcntl.h>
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

std::string Describe(const std::filesystem::path& path) {
  return cli::QuotedText(path.string());
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
  std::error_code ignored;
  if (m_target.filename().empty() || std::filesystem::is_directory(m_target, ignored)) {
    throw RenderError("cannot write " + Describe(m_target) + ": it is a folder, not a file");
  }
  // Hidden, beside the target and named after it, so that the rename stays within one file
  // system; O_EXCL never takes over a file that exists. Opened with 0666 so the umask applies.
  std::string stem = ".";
  stem += m_target.filename().string();
  stem += '.';
  stem += std::to_string(getpid());
  int descriptor = -1;
  int error = EEXIST;
  for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && error == EEXIST; ++attempt) {
    m_temporary = m_target;
    m_temporary.replace_filename(stem + "." + std::to_string(attempt) + ".tmp");
    descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_stream(std::move(other.m_stream)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    m_target = std::move(other.m_target);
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
  if (error == 0 && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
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
