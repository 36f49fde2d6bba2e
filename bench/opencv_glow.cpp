/*
 * Wraps the canvas without copying it, so the canvas must outlive the object. Each Apply reads its
 * current pixels and leaves them unchanged.
 */
#include "opencv_glow.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "glow/glow_weights.h"

namespace bench {

struct OpenCvGlow::State {
  cv::Mat source;
  cv::Mat destination;
  cv::Mat kernel;
};

OpenCvGlow::OpenCvGlow(glow::SurfaceView canvas, double centerAlpha, double edgeAlpha)
    : m_state(std::make_unique<State>()) {
  // OpenCV wants the row step in bytes; the stride counts pixels.
  m_state->source = cv::Mat(canvas.height, canvas.width, CV_8UC4, canvas.pixels,
                            static_cast<size_t>(canvas.stride) * sizeof(glow::Pixel));
  m_state->destination.create(canvas.height, canvas.width, CV_8UC4);
  const glow::GlowWeightTable weights = glow::GlowWeightTableFor(centerAlpha, edgeAlpha);
  m_state->kernel = cv::Mat(3, 3, CV_32F);
  // Weights are in 65536ths, row by row: entry 5 goes to row 1, column 2, and 16384 becomes 0.25.
  for (int i = 0; i < 9; ++i) {
    m_state->kernel.at<float>(i / 3, i % 3) =
        static_cast<float>(weights.byEdges[0].weights[i]) / 65536.0f;
  }
}

OpenCvGlow::~OpenCvGlow() = default;

void OpenCvGlow::Apply() {
  cv::filter2D(m_state->source, m_state->destination, -1, m_state->kernel, cv::Point(-1, -1), 0,
               cv::BORDER_CONSTANT);
}

void SetOpenCvThreads(int threads) {
  cv::setNumThreads(threads);
}

}  // namespace bench
