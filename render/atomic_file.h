// A file that appears whole or not at all: its bytes go to a temporary file in the target's
// folder, which Commit renames over the target. Until then the destructor removes it.
#pragma once

#include <cstdio>
#include <filesystem>

#include "render/unique_file.h"

namespace render {

class AtomicFile {
 public:
  // Creates the temporary file at once, so that a path that cannot be written is reported before
  // any work is done. Throws RenderError.
  explicit AtomicFile(std::filesystem::path target);
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  std::FILE* Stream() const { return m_stream.get(); }
  const std::filesystem::path& Target() const { return m_target; }
  const std::filesystem::path& TemporaryPath() const { return m_temporary; }

  // Flushes the bytes to disk and renames the temporary file over the target. Throws RenderError,
  // removing the temporary file, when any step fails.
  void Commit();

 private:
  void Discard() noexcept;

  std::filesystem::path m_target;
  std::filesystem::path m_temporary;  // empty once committed or discarded
  UniqueFile m_stream;
};

}  // namespace render
