// A regular file that appears whole or not at all: its bytes go to a temporary file in the
// target's folder, which Commit renames over the target. Until then the destructor removes it.
// A target that is a symbolic link is followed, so that the link stays and its file changes; an
// existing file keeps its mode (and its owner, where the process may set it).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "render/unique_file.h"

namespace render {

class AtomicFile {
 public:
  // Creates the temporary file at once, so that a path that cannot be written is reported before
  // any work is done. An existing file that the user may not write is refused, as cp refuses it.
  // Throws RenderError.
  explicit AtomicFile(std::filesystem::path target);
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  std::FILE* Stream() const { return m_stream.get(); }
  // The name as given, for messages.
  const std::filesystem::path& Target() const { return m_target; }
  // The file that Commit replaces: the target, or the end of its chain of links.
  const std::filesystem::path& Destination() const { return m_destination; }
  const std::filesystem::path& TemporaryPath() const { return m_temporary; }

  // Flushes the bytes to disk and renames the temporary file over the destination. Throws
  // RenderError, removing the temporary file, when any step fails.
  void Commit();

 private:
  void Discard() noexcept;

  std::filesystem::path m_target;
  std::filesystem::path m_destination;
  std::filesystem::path m_temporary;  // empty once committed or discarded
  UniqueFile m_stream;
};

// Where `name` leads: the file at the end of its chain of symbolic links (a relative link read
// from the link's own folder), or `name` itself. Throws RenderError for a loop.
std::filesystem::path FollowLinks(const std::filesystem::path& name);

// The temporary file name for `destination`'s file name and attempt: hidden, named after it, and
// shortened where needed so that it stays within `nameMax` bytes, the file system's limit.
std::string TemporaryFileName(const std::string& fileName, long processId, int attempt,
                              std::size_t nameMax);

}  // namespace render
