// How much memory the renderer may still take before the machine would have to swap, so that a
// picture or canvas too large to hold is refused at once instead of after minutes of paging.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace render {

// The smallest of: what the kernel counts as available (MemAvailable), the room left under the
// process's control group limit, and the address space left under RLIMIT_AS. None where none of
// them can be read.
std::optional<std::uint64_t> AvailableMemoryBytes();

// Where the renderer learns the available memory (tests pass a fixed amount).
using MemoryProbe = std::optional<std::uint64_t> (*)();

// "N MiB", rounded up: how messages write an amount of memory.
std::string MebibyteText(std::uint64_t bytes);

// When `needed` bytes are more than `availableMemory` says may be taken: "needs N MiB, more than
// the M MiB of memory available", for a message. None when they fit or nothing is known.
std::optional<std::string> MemoryShortfall(std::uint64_t needed, MemoryProbe availableMemory);

}  // namespace render
