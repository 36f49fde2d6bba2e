// Where an output named on the command line goes: a file written atomically, or standard output
// when the name is "-", as command-line tools do.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>

#include "render/atomic_file.h"

namespace render {

// Whether `path` is "-", the name for standard output.
bool NamesStandardOutput(const std::filesystem::path& path);

class OutputFile {
 public:
  // Creates the temporary file at once for a file name (see AtomicFile). Throws RenderError.
  OutputFile(std::filesystem::path target, std::FILE* standardOutput);

  std::FILE* Stream() const;
  const std::filesystem::path& Target() const { return m_target; }

  // Renames the file into place, or flushes standard output. Throws RenderError.
  void Commit();

 private:
  std::filesystem::path m_target;
  std::optional<AtomicFile> m_file;
  std::FILE* m_standardOutput = nullptr;
};

}  // namespace render
