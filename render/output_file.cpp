/*
 * Puts three kinds of destination behind one stdio stream. The constructor chooses the kind once:
 * "-" borrows the caller's stream, an existing special file is opened in place, and the rest,
 * including names that do not exist yet, goes to AtomicFile. The methods then test m_file,
 * m_special and m_standardOutput in that order. Callers write to Stream and call Commit once at
 * the end, because Commit gives up the special file's stream.
 */
#include "render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "cli/quoted_text.h"
#include "render/render_error.h"

namespace render {

namespace {

std::string WriteFailure(const std::filesystem::path& target, int error) {
  return "cannot write " + cli::QuotedText(target.string()) + ": " + std::strerror(error);
}

// Whether `path` (after its links) names something other than a folder or a regular file.
bool IsSpecialFile(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace

bool NamesStandardOutput(const std::filesystem::path& path) {
  return path.native() == "-";
}

OutputFile::OutputFile(std::filesystem::path target, std::FILE* standardOutput)
    : m_target(std::move(target)) {
  if (NamesStandardOutput(m_target)) {
    m_standardOutput = standardOutput;
    return;
  }
  if (!IsSpecialFile(m_target)) {
    m_file.emplace(m_target);
    return;
  }
  // A FIFO's open waits for a reader; a signal ends the wait (see InterruptWatch).
  const int descriptor = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    throw RenderError(WriteFailure(m_target, errno));
  }
  m_special.reset(::fdopen(descriptor, "wb"));
  if (!m_special) {
    // The descriptor still belongs to this function when fdopen fails, so it is closed by hand;
    // errno is saved first because close may change it.
    const int error = errno;
    ::close(descriptor);
    throw RenderError(WriteFailure(m_target, error));
  }
}

std::FILE* OutputFile::Stream() const {
  if (m_file) {
    return m_file->Stream();
  }
  return m_special ? m_special.get() : m_standardOutput;
}

std::filesystem::path OutputFile::WrittenPath() const {
  if (m_file) {
    return m_file->TemporaryPath();
  }
  return m_special ? m_target : std::filesystem::path();
}

void OutputFile::Commit() {
  if (m_file) {
    m_file->Commit();
    return;
  }
  if (m_special) {
    int error = 0;
    if (std::fflush(m_special.get()) != 0 || std::ferror(m_special.get()) != 0) {
      // ferror can report a write that failed earlier without leaving a reason in errno; EIO
      // stands in then.
      error = errno != 0 ? errno : EIO;
    }
    // release() keeps UniqueFile from closing the stream a second time. The close happens even
    // after a failed flush, and the first error is the one reported.
    if (std::fclose(m_special.release()) != 0 && error == 0) {
      error = errno;
    }
    if (error != 0) {
      throw RenderError(WriteFailure(m_target, error));
    }
    return;
  }
  if (std::fflush(m_standardOutput) != 0 || std::ferror(m_standardOutput) != 0) {
    throw RenderError(std::string("cannot write to standard output: ") +
                      std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace render
