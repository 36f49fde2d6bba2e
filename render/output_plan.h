// Every output a run will make, resolved to what it reaches before anything is written: two
// outputs that reach one file, an output that reaches the input or a standard stream's file by
// another name, and a container that must go back in a stream it cannot go back in are refused
// before the first frame, so that nothing is lost.
#pragma once

#include <cstdio>

#include "render/render_options.h"

namespace render {

struct StandardStreams {
  std::FILE* output;
  std::FILE* error;
};

struct OutputPlan {
  // Whether an output goes to standard output, so that the messages go to standard error.
  bool dataOnStandardOutput = false;
};

// Throws RenderError with one line naming the two options that clash.
OutputPlan PlanOutputs(const RenderOptions& options, const StandardStreams& streams);

// Whether a video in `container` must be read back or gone back in once its frames are written
// (an MP4's fast start moves its index to the front), so that it needs a regular file.
bool NeedsRegularFile(const VideoContainer& container);

}  // namespace render
