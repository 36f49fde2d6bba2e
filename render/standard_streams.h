// Standard input, output and error are open before anything else is: a program started with one
// of them closed would otherwise hand its number to the next file it opens, and messages meant
// for the terminal would land in that file.
#pragma once

namespace render {

// Points each of descriptors 0, 1 and 2 that is closed at /dev/null. Returns false when one
// could not be opened, and the program should end at once.
bool OpenClosedStandardStreams();

}  // namespace render
