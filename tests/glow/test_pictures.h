// Small pictures for engine tests.
#pragma once

#include <cstdint>
#include <random>

#include "glow/surface.h"

namespace glow::testing {

// The C++ standard fixes the output of mt19937, so a seed gives the same picture on every
// platform. The mask clears the bits outside the three colour channels.
inline void FillRandom(SurfaceView view, std::uint32_t seed) {
  std::mt19937 generator(seed);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      view.At(x, y) = generator() & PIXEL_RGB_MASK;
    }
  }
}

inline void Fill(SurfaceView view, Pixel colour) {
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      view.At(x, y) = colour;
    }
  }
}

// Compares whole pixel words, including bits outside the colours. Differing sizes are turned down
// first, since the loop would otherwise read past the smaller view.
inline bool SamePixels(ConstSurfaceView a, ConstSurfaceView b) {
  if (a.GetSize() != b.GetSize()) {
    return false;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        return false;
      }
    }
  }
  return true;
}

inline bool IsAllBlack(ConstSurfaceView view) {
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (view.At(x, y) != PIXEL_BLACK) {
        return false;
      }
    }
  }
  return true;
}

// A surface that must be made; tests stop at once when it cannot be.
inline Surface MakeSurface(Size size) {
  Surface surface;
  // Several tests rely on a new surface being black and do not fill it first.
  if (!surface.Create(size)) {
    throw std::bad_alloc();
  }
  return surface;
}

// The copy has the view's size and its own storage, so a view into a larger surface becomes a
// standalone picture.
inline Surface CopyOf(ConstSurfaceView view) {
  Surface copy = MakeSurface(view.GetSize());
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      copy.View().At(x, y) = view.At(x, y);
    }
  }
  return copy;
}

}  // namespace glow::testing
