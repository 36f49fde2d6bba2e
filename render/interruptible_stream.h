// A C stream over an open descriptor that is not a regular file (a pipe, a FIFO, a device, a
// standard stream), whose writes wait for room with poll: a signal noted by InterruptWatch ends
// a wait for a reader that takes nothing at once, whichever thread the kernel gave it to and
// whenever it came. Each write is at most PIPE_BUF bytes after poll has seen room, so it does
// not wait itself. It seeks where the descriptor can (a device).
#pragma once

#include <cstdio>

namespace render {

enum class DescriptorOwnership { Owned, Borrowed };
enum class StreamBuffering { Full, None };

// Null with errno set when the stream cannot be made; an owned descriptor is then not closed.
std::FILE* OpenInterruptibleStream(int descriptor, DescriptorOwnership ownership,
                                   StreamBuffering buffering);

}  // namespace render
