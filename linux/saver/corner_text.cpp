/*
 * Measures the frame rate and processor load and paints the resulting line onto a picture with a
 * built-in bitmap font. FpsMeter turns the times handed to FrameShown into text about once a
 * second, and ProcessorTime reads the clock its load figure is based on. DrawCornerText blacks out
 * a box and then fills one small square for each set font bit, with every write clipped to the
 * picture.
 */
#include "linux/saver/corner_text.h"

#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>

namespace saver {
namespace {

struct Glyph {
  char character;
  std::array<std::uint8_t, GLYPH_HEIGHT> rows;  // bit 4 is the leftmost pixel
};

constexpr std::array GLYPHS{
    Glyph{'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    Glyph{'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    Glyph{'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    Glyph{'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    Glyph{'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    Glyph{'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    Glyph{'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    Glyph{'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    Glyph{'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    Glyph{'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    Glyph{'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    Glyph{':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    Glyph{'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    Glyph{'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    Glyph{'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    Glyph{'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    Glyph{'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    Glyph{'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    Glyph{'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    Glyph{'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
};

// A linear search is enough for so short a table. Null means no glyph, which the caller leaves as
// a blank cell.
const Glyph* FindGlyph(char character) {
  for (const Glyph& glyph : GLYPHS) {
    if (glyph.character == character) {
      return &glyph;
    }
  }
  return nullptr;  // a space
}

// Intersecting first keeps writes inside a picture smaller than the text; where nothing overlaps,
// the loops should not run.
void FillClipped(glow::SurfaceView picture, const glow::Rect& area, glow::Pixel colour) {
  const glow::Rect clipped = area.Intersect(picture.Bounds());
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    for (int x = clipped.left; x < clipped.right; ++x) {
      picture.At(x, y) = colour;
    }
  }
}

constexpr glow::Pixel TEXT_COLOUR = 0x00FFFFFF;
// One blank font column separates characters: (5 + 1) * 2 = 12 pixels from one to the next.
constexpr int ADVANCE = (GLYPH_WIDTH + 1) * CORNER_TEXT_SCALE;

}  // namespace

void DrawCornerText(glow::SurfaceView picture, std::string_view text) {
  if (text.empty()) {
    return;
  }
  const int left = CORNER_TEXT_MARGIN;
  const int top = CORNER_TEXT_MARGIN;
  // The extra scale unit is the left border; the right one comes from the last character's blank
  // column. 19 characters give 19 * 12 + 2 = 230 pixels, and the height is (7 + 2) * 2 = 18.
  const int width = static_cast<int>(text.size()) * ADVANCE + CORNER_TEXT_SCALE;
  const int height = (GLYPH_HEIGHT + 2) * CORNER_TEXT_SCALE;
  FillClipped(picture, {left, top, left + width, top + height}, glow::PIXEL_BLACK);
  for (std::size_t index = 0; index < text.size(); ++index) {
    const Glyph* const glyph = FindGlyph(text[index]);
    if (glyph == nullptr) {
      continue;
    }
    const int glyphLeft = left + CORNER_TEXT_SCALE + static_cast<int>(index) * ADVANCE;
    const int glyphTop = top + CORNER_TEXT_SCALE;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      for (int column = 0; column < GLYPH_WIDTH; ++column) {
        // Column 0 shifts by 4 to test the leftmost bit, column 4 by 0 to test the rightmost.
        if ((glyph->rows[row] >> (GLYPH_WIDTH - 1 - column) & 1) == 0) {
          continue;
        }
        const int x = glyphLeft + column * CORNER_TEXT_SCALE;
        const int y = glyphTop + row * CORNER_TEXT_SCALE;
        FillClipped(picture, {x, y, x + CORNER_TEXT_SCALE, y + CORNER_TEXT_SCALE}, TEXT_COLOUR);
      }
    }
  }
}

// The first call only sets the starting point and is not counted, so m_frames counts the intervals
// since m_since. Until a full second has passed the previous text stays, which is empty at first.
void FpsMeter::FrameShown(Clock::time_point now, std::chrono::nanoseconds processorTime) {
  if (!m_started) {
    m_started = true;
    m_since = now;
    m_processorSince = processorTime;
    m_frames = 0;
    return;
  }
  ++m_frames;
  const auto elapsed = now - m_since;
  if (elapsed < std::chrono::seconds(1)) {
    return;
  }
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double busy = std::chrono::duration<double>(processorTime - m_processorSince).count();
  // Dividing by the real elapsed time keeps a late frame from skewing the rate: 10 frames in 1.25
  // s give 8.0 FPS, and 0.01 s of processor time in that span gives 0.8%. Several busy threads can
  // push the load above 100%.
  m_text = Format(m_frames / seconds, 100.0 * busy / seconds);
  m_since = now;
  m_processorSince = processorTime;
  m_frames = 0;
}

std::string FpsMeter::Format(double framesPerSecond, double loadPercent) {
  char line[64];
  std::snprintf(line, sizeof line, "%.1f FPS  LOAD %.1f%%", framesPerSecond, loadPercent);
  return line;
}

std::chrono::nanoseconds ProcessorTime() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace saver
