// Reading another process's pixels from outside, as the end-to-end tests do: BitBlt from a
// window's DC (or the screen's) into a 32-bit DIB, and writing such a picture as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/windows_api.h"

namespace capture {

// A picture as 0x00RRGGBB words, rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool IsEmpty() const { return pixels.empty(); }
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The client area of `window`, read from its window DC. Empty when the DC cannot be had.
Picture ClientArea(HWND window);

// The part `area` of the screen (in screen coordinates), read from the screen DC.
Picture Screen(const RECT& area);

// The number of pixels in which two pictures of one size differ.
std::size_t CountDifferences(const Picture& a, const Picture& b);

// True when the client area of `window` differs between two reads `ms` apart: the animation
// ran at least one frame in between.
bool ClientAreaChanges(HWND window, DWORD ms);

// Writes `picture` as a PNG with the system's imaging codecs. Returns an error text, or an empty
// string on success.
std::wstring SavePng(const Picture& picture, const std::wstring& path);

}  // namespace capture
