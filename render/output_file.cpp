#include "render/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "cli/quoted_text.h"
#include "render/output_place.h"
#include "render/render_error.h"

namespace render {

namespace {

std::string WriteFailure(const std::filesystem::path& target, int error) {
  return "cannot write " + cli::QuotedText(target.string()) + ": " + std::strerror(error);
}

}  // namespace

bool NamesStandardOutput(const std::filesystem::path& path) {
  return path.native() == "-";
}

OutputFile::OutputFile(std::filesystem::path target, std::FILE* standardOutput,
                       std::FILE* standardError)
    : m_target(std::move(target)) {
  const OutputPlace place = ResolveOutput(m_target, ::fileno(standardOutput));
  int descriptor = -1;
  switch (place.kind) {
    case PlaceKind::RegularFile:
    case PlaceKind::NewFile:
    case PlaceKind::Unknown:
      m_file.emplace(m_target);
      return;
    case PlaceKind::Descriptor:
      if (place.descriptor == ::fileno(standardOutput)) {
        m_standardStream = standardOutput;
        m_standardName = "standard output";
        return;
      }
      if (place.descriptor == ::fileno(standardError)) {
        m_standardStream = standardError;
        m_standardName = "standard error";
        return;
      }
      // Another descriptor the shell opened: written through a copy of it, as it was opened.
      descriptor = ::fcntl(place.descriptor, F_DUPFD_CLOEXEC, 3);
      break;
    case PlaceKind::SpecialFile:
      // A FIFO's open waits for a reader; a signal ends the wait (see InterruptWatch).
      descriptor = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      break;
  }
  if (descriptor < 0) {
    throw RenderError(WriteFailure(m_target, errno));
  }
  m_special.reset(::fdopen(descriptor, "wb"));
  if (!m_special) {
    const int error = errno;
    ::close(descriptor);
    throw RenderError(WriteFailure(m_target, error));
  }
}

std::FILE* OutputFile::Stream() const {
  if (m_file) {
    return m_file->Stream();
  }
  return m_special ? m_special.get() : m_standardStream;
}

std::filesystem::path OutputFile::WrittenPath() const {
  return m_file ? m_file->TemporaryPath() : std::filesystem::path();
}

void OutputFile::Commit() {
  if (m_file) {
    m_file->Commit();
    return;
  }
  if (m_special) {
    int error = 0;
    if (std::fflush(m_special.get()) != 0 || std::ferror(m_special.get()) != 0) {
      error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(m_special.release()) != 0 && error == 0) {
      error = errno;
    }
    if (error != 0) {
      throw RenderError(WriteFailure(m_target, error));
    }
    return;
  }
  if (std::fflush(m_standardStream) != 0 || std::ferror(m_standardStream) != 0) {
    throw RenderError(std::string("cannot write to ") + m_standardName + ": " +
                      std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace render
