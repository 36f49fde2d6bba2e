// Where an output named on the command line goes, as careful command-line tools do it: "-" is
// standard output, and a name of an open descriptor ("/dev/stdout", "/dev/stderr", "/dev/fd/N")
// is written through that descriptor, so that it appends where the shell opened it so; a device,
// a FIFO or a socket (a name like /dev/null) is opened and written in place, never replaced;
// anything else is a regular file written atomically (see AtomicFile).
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>

#include "render/atomic_file.h"
#include "render/unique_file.h"

namespace render {

// Whether `path` is "-", the name for standard output.
bool NamesStandardOutput(const std::filesystem::path& path);

class OutputFile {
 public:
  // Opens the output at once, so that a name that cannot be written is reported before any work
  // is done. Throws RenderError.
  OutputFile(std::filesystem::path target, std::FILE* standardOutput,
             std::FILE* standardError = stderr);
  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&& other) noexcept = default;
  // An output that was not committed drops what its stream still buffers instead of writing it:
  // a reader that takes nothing would hold the run at its end for good, after a signal has
  // already been felt.
  ~OutputFile();

  std::FILE* Stream() const;
  const std::filesystem::path& Target() const { return m_target; }
  // The regular file the stream's bytes land in until Commit, which can be read back and gone
  // back in; empty for a stream written in place (a descriptor, a device, a FIFO).
  std::filesystem::path WrittenPath() const;

  // Renames the file into place, or flushes and closes the special file, or flushes standard
  // output. Throws RenderError with the reason a write failed.
  void Commit();

 private:
  std::filesystem::path m_target;
  std::optional<AtomicFile> m_file;
  // A stream written in place: a copy of a descriptor, a special file, or standard output or
  // error, whose name m_standardName then holds.
  UniqueFile m_special;
  const char* m_standardName = nullptr;
};

}  // namespace render
