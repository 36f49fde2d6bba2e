// The obvious library call for a 3 × 3 blur: OpenCV's filter2D with the pass's interior weights.
#pragma once

#include <memory>

#include "glow/surface.h"

namespace bench {

class OpenCvGlow {
 public:
  // The interior weights of a pass with these strengths.
  OpenCvGlow(glow::SurfaceView canvas, double centerAlpha, double edgeAlpha);
  ~OpenCvGlow();
  OpenCvGlow(const OpenCvGlow&) = delete;
  OpenCvGlow& operator=(const OpenCvGlow&) = delete;

  // Filters the canvas into a second picture of the same size, as filter2D is meant to be used.
  void Apply();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Makes OpenCV use one thread, or its own default.
void SetOpenCvThreads(int threads);

}  // namespace bench
