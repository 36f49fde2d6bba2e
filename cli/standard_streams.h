// Standard input, output and error as careful command-line tools treat them. A program started
// with one of them closed would hand that number to the next file it opens, and text meant for
// the terminal would land in the file; and text that cannot be written is a failure, not a
// success.
#pragma once

#include <string_view>

namespace cli {

// Gives each of descriptors 0, 1 and 2 that is closed a stand-in that no file can take: /dev/null
// opened the wrong way round (read-only for output, write-only for input), so that using the
// stream still fails with EBADF, as it would have closed. Call first thing in main. Returns false
// when a stand-in could not be opened, and the program should end at once.
bool OpenClosedStandardStreams();

// Writes `text` (help, a version) to standard output and flushes it. When that fails (a closed
// stream, a full disk, a pipe whose reader has gone) it writes "PROGRAM: cannot write to standard
// output: REASON" to standard error and returns false.
bool WriteStandardOutput(std::string_view program, std::string_view text);

}  // namespace cli
