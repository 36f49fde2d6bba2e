// The whole quorvel-render command, from arguments to files, kept apart from main so that tests
// can run it in-process.
#pragma once

#include <cstdio>
#include <ostream>
#include <span>
#include <string_view>

#include "glow/memory.h"
#include "render/memory_budget.h"
#include "render/render_options.h"

namespace render {

inline constexpr int EXIT_STATUS_SUCCESS = 0;
inline constexpr int EXIT_STATUS_FAILURE = 2;

// Whether "frame i/N" and the time left are shown on the error stream while rendering (for a
// terminal).
enum class ProgressMode { Hidden, Shown };

// What the command learns from its process: where progress goes, whether to stop early, and
// where the engine's pixel memory comes from (tests make it fail).
struct CommandEnvironment {
  ProgressMode progress = ProgressMode::Hidden;
  bool (*stopRequested)() = nullptr;  // polled before each frame; none: never stop
  // Called once the files start to be put in place, after which a stop is no longer felt.
  void (*commitStarted)() = nullptr;
  glow::AllocateFn allocate = glow::AllocateAligned;
  std::FILE* standardOutput = stdout;  // where an output named "-" goes
  // How much memory may still be taken: a canvas or an input picture that needs more is refused
  // before anything is allocated.
  MemoryProbe availableMemory = AvailableMemoryBytes;
};

// Renders as `options` say and writes the files. Every output is resolved to the file it reaches
// and created before the first frame, and appears only when complete. A stop requested before
// the first file is put in place leaves every old file as it was; one requested later is not
// felt, and the run completes. Prints the seed and what was written to `out`, or to `err`
// when an output goes to standard output. Throws RenderError; no partial or temporary file is
// left behind then.
void Render(const RenderOptions& options, std::ostream& out, std::ostream& err,
            const CommandEnvironment& environment);

// Parses, then renders or shows help or the version. Returns the exit status; on failure exactly
// one line, "quorvel-render: ...", has gone to `err`. Text that cannot be written to `out` (a
// full disk, a closed pipe) is such a failure.
int RunRenderCommand(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err, const CommandEnvironment& environment);

}  // namespace render
