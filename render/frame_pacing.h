// A video's own frame rate apart from the animation's pace: output frame k, at k / outputRate
// seconds, shows the animation frame on screen then, so each animation frame is held for as
// many output frames as start within its time (some for one more than others where the rates
// do not divide).
#pragma once

#include <cstdint>

namespace render {

// The output frames that start before animation frame `frames` (0-based) does: ceil(frames *
// outputRate / animationRate).
constexpr std::uint64_t OutputFramesBefore(std::uint64_t frames, std::uint32_t animationRate,
                                           std::uint32_t outputRate) {
  return (frames * outputRate + animationRate - 1) / animationRate;
}

// How many output frames show animation frame `index` (0-based); zero for a frame that an
// output rate slower than the animation steps over.
constexpr std::uint64_t HeldFrames(std::uint64_t index, std::uint32_t animationRate,
                                   std::uint32_t outputRate) {
  return OutputFramesBefore(index + 1, animationRate, outputRate) -
         OutputFramesBefore(index, animationRate, outputRate);
}

static_assert(HeldFrames(0, 10, 30) == 3 && HeldFrames(0, 10, 24) == 3 &&
              HeldFrames(1, 10, 24) == 2 && OutputFramesBefore(100, 10, 24) == 240);

}  // namespace render
