/*
 * This code computes the glow as a plain sequence of blends and keeps each channel as an exact
 * fraction, so that a faster version can be measured against it. The working picture starts black,
 * receives the centre copy first and then the taps in table order. LayCopy reads from the
 * unchanged canvas and writes only to the working picture, so just the order of the copies
 * matters. Each blend that reaches a pixel raises its exponent by one, which postpones all
 * division to the final comparison.
 */
#include "nine_blend_oracle.h"

#include <cmath>

#include "glow/glow_taps.h"
#include "glow/glow_weights.h"

namespace glow::testing {

namespace {

// A pixel sees at most nine blends, so the exponent stays at 9 or below. The numerator is then at
// most 255^10, just under 2^80, which 64 bits could not hold but 128 bits can.
ExactNumerator PowerOf255(int exponent) {
  ExactNumerator result = 1;
  for (int i = 0; i < exponent; ++i) {
    result *= 255;
  }
  return result;
}

// One copy of the canvas laid at (dx, dy) with constant alpha out of 255, clipped to the canvas.
void LayCopy(std::vector<ExactPixel>& working, ConstSurfaceView canvas, int dx, int dy, int alpha) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      // A copy moved by dx shows at x what the canvas has at x − dx: with dx = 1, column 4 takes
      // its colour from column 3.
      const int sourceX = x - dx;
      const int sourceY = y - dy;
      if (sourceX < 0 || sourceY < 0 || sourceX >= canvas.width || sourceY >= canvas.height) {
        continue;  // the shifted copy does not reach this pixel: it stays as it was
      }
      const Pixel source = canvas.At(sourceX, sourceY);
      ExactPixel& target = working[static_cast<size_t>(y) * canvas.width + x];
      for (int channel = 0; channel < 3; ++channel) {
        ExactChannel& value = target.channels[channel];
        const ExactNumerator s = static_cast<ExactNumerator>(ChannelOf(source, channel));
        // This is (s · alpha + old · (255 − alpha)) / 255 over a common denominator. Take s = 200,
        // alpha = 25 and an old value of 35600 / 255: the numerator becomes 200 · 25 · 255 + 35600
        // · 230 = 9463000 over 255², about 145.53. The exponent may only be raised afterwards,
        // because the power here uses the old one.
        value.numerator = s * static_cast<ExactNumerator>(alpha) * PowerOf255(value.exponent) +
                          value.numerator * static_cast<ExactNumerator>(255 - alpha);
        value.exponent += 1;
      }
    }
  }
}

}  // namespace

double ExactChannel::ToDouble() const {
  return static_cast<double>(numerator) / std::pow(255.0, exponent);
}

bool ExactChannel::IsWithin(int value, int tolerance) const {
  // Both sides are scaled by 255^exponent, so nothing is rounded. For 9463000 / 255², 145 is 34375
  // away and passes a tolerance of one step, 65025, while 144 is 99400 away and fails.
  const ExactNumerator scale = PowerOf255(exponent);
  const ExactNumerator scaled = static_cast<ExactNumerator>(value) * scale;
  // The numbers are unsigned, so the smaller is subtracted from the larger; a negative value
  // argument would wrap and must not be passed.
  const ExactNumerator difference = scaled > numerator ? scaled - numerator : numerator - scaled;
  return difference <= static_cast<ExactNumerator>(tolerance) * scale;
}

double ExactChannel::DeviationOf(int value) const {
  return value - ToDouble();
}

std::vector<ExactPixel> ExactNineBlendGlow(ConstSurfaceView canvas, double centerAlpha,
                                           double edgeAlpha) {
  std::vector<ExactPixel> working(static_cast<size_t>(canvas.width) * canvas.height);

  const CentreLayer centre = CentreLayerFor(centerAlpha);
  if (centre.mode == CentreCopy::Copy) {
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
          working[static_cast<size_t>(y) * canvas.width + x].channels[channel] = {
              static_cast<ExactNumerator>(ChannelOf(canvas.At(x, y), channel)), 0};
        }
      }
    }
  } else if (centre.mode == CentreCopy::Blend) {
    LayCopy(working, canvas, 0, 0, centre.alpha);
  }
  for (const GlowTap& tap : GlowTapsFor(edgeAlpha)) {
    // Masking to one byte keeps 255 − alpha from going negative before it is cast to the unsigned
    // type.
    LayCopy(working, canvas, tap.dx, tap.dy, tap.alpha & 0xFF);
  }
  return working;
}

}  // namespace glow::testing
