#include "render/output_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "cli/quoted_text.h"
#include "render/interrupt_watch.h"
#include "render/interruptible_stream.h"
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
  DescriptorOwnership ownership = DescriptorOwnership::Owned;
  StreamBuffering buffering = StreamBuffering::Full;
  switch (place.kind) {
    case PlaceKind::RegularFile:
    case PlaceKind::NewFile:
    case PlaceKind::Unknown:
      m_file.emplace(m_target);
      return;
    case PlaceKind::Descriptor:
      if (place.descriptor == ::fileno(standardOutput) ||
          place.descriptor == ::fileno(standardError)) {
        // Written through the stream's own descriptor, after whatever its C stream holds.
        std::FILE* const stream =
            place.descriptor == ::fileno(standardOutput) ? standardOutput : standardError;
        std::fflush(stream);
        m_standardName = stream == standardOutput ? "standard output" : "standard error";
        descriptor = place.descriptor;
        ownership = DescriptorOwnership::Borrowed;
        // Standard error carries the messages too: each write goes out at once, in order.
        buffering = stream == standardError ? StreamBuffering::None : StreamBuffering::Full;
        break;
      }
      // Another descriptor the shell opened: written through a copy of it, as it was opened.
      descriptor = ::fcntl(place.descriptor, F_DUPFD_CLOEXEC, 3);
      break;
    case PlaceKind::SpecialFile:
      // A FIFO's open waits for a reader; a signal ends the wait (see InterruptWatch).
      if (!InterruptWatch::Requested()) {
        descriptor = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } else {
        errno = EINTR;
      }
      break;
  }
  if (descriptor < 0) {
    throw RenderError(WriteFailure(m_target, errno));
  }
  m_special.reset(OpenInterruptibleStream(descriptor, ownership, buffering));
  if (!m_special) {
    const int error = errno;
    if (ownership == DescriptorOwnership::Owned) {
      ::close(descriptor);
    }
    throw RenderError(WriteFailure(m_target, error));
  }
}

OutputFile::~OutputFile() {
  if (m_special) {
    ::__fpurge(m_special.get());
  }
}

std::FILE* OutputFile::Stream() const {
  return m_file ? m_file->Stream() : m_special.get();
}

std::filesystem::path OutputFile::WrittenPath() const {
  return m_file ? m_file->TemporaryPath() : std::filesystem::path();
}

void OutputFile::Commit() {
  if (m_file) {
    m_file->Commit();
    return;
  }
  int error = 0;
  if (std::fflush(m_special.get()) != 0 || std::ferror(m_special.get()) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  // fclose reports late write errors too, so its result counts.
  if (std::fclose(m_special.release()) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0) {
    return;
  }
  if (m_standardName != nullptr) {
    throw RenderError(std::string("cannot write to ") + m_standardName + ": " +
                      std::strerror(error));
  }
  throw RenderError(WriteFailure(m_target, error));
}

}  // namespace render
