// An owned C stream, closed when its owner goes. Code that must know whether the close
// succeeded (late write errors show up there) releases the stream and closes it itself.
#pragma once

#include <cstdio>
#include <memory>

namespace render {

struct FileCloser {
  void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace render
