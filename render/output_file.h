// Where an output named on the command line goes, as careful command-line tools do it: "-" is
// standard output; a device, a FIFO or a socket (a name like /dev/null) is opened and written
// in place, never replaced; anything else is a regular file written atomically (see AtomicFile).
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
  OutputFile(std::filesystem::path target, std::FILE* standardOutput);

  std::FILE* Stream() const;
  const std::filesystem::path& Target() const { return m_target; }
  // Where the stream's bytes land until Commit: the temporary file, or the special file; empty
  // for standard output.
  std::filesystem::path WrittenPath() const;

  // Renames the file into place, or flushes and closes the special file, or flushes standard
  // output. Throws RenderError with the reason a write failed.
  void Commit();

 private:
  std::filesystem::path m_target;
  std::optional<AtomicFile> m_file;
  UniqueFile m_special;
  std::FILE* m_standardOutput = nullptr;
};

}  // namespace render
