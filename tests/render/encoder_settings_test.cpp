// The encoders' threads and look-ahead follow the picture's size and the machine's cores: a
// 1080p H.264 clip keeps to four frame threads on any machine, small pictures use the cores, and
// no size gets fewer threads than keep it moving. What that does to memory is measured end to end
// in clip_conventions_test.cpp.
#include <gtest/gtest.h>

#include "render/encoder_settings.h"

namespace render {
namespace {

struct ThreadCase {
  const char* name;
  VideoCodec codec;
  glow::Size size;
  unsigned cores;
  int threads;
};

void PrintTo(const ThreadCase& thread, std::ostream* stream) {
  *stream << thread.name;
}

class EncoderThreadsFor : public testing::TestWithParam<ThreadCase> {};

TEST_P(EncoderThreadsFor, TheSizeAndTheCores) {
  const ThreadCase& c = GetParam();
  const EncoderThreads chosen = ThreadsFor(c.codec, c.size, c.cores);
  EXPECT_EQ(chosen.threads, c.threads);
  EXPECT_EQ(chosen.lookAhead, c.codec == VideoCodec::Ffv1 ? 0 : 10);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncoderThreadsFor,
    testing::Values(ThreadCase{"H264At1080pOn15Cores", VideoCodec::H264, {1920, 1080}, 15, 4},
                    ThreadCase{"H264At1080pOn2Cores", VideoCodec::H264, {1920, 1080}, 2, 2},
                    ThreadCase{"H264At4kKeepsFour", VideoCodec::H264, {3840, 2160}, 15, 4},
                    ThreadCase{
                        "H264AtTheWindowsSizeUsesTheCores", VideoCodec::H264, {768, 348}, 15, 15},
                    ThreadCase{"H264OnManyCoresStopsAt16", VideoCodec::H264, {768, 348}, 64, 16},
                    ThreadCase{"CoresUnknown", VideoCodec::H264, {768, 348}, 0, 1},
                    ThreadCase{"Vp9At1080pUsesTheCores", VideoCodec::Vp9, {1920, 1080}, 15, 15},
                    ThreadCase{"Ffv1UsesTheCores", VideoCodec::Ffv1, {1920, 1080}, 8, 8}),
    [](const testing::TestParamInfo<ThreadCase>& param) { return param.param.name; });

TEST(KeyframeDistance, TheNearestWholeNumberOfFramesAndAtLeastOne) {
  EXPECT_EQ(KeyframeDistance(10, 20), 20);
  EXPECT_EQ(KeyframeDistance(24, 20), 48);
  EXPECT_EQ(KeyframeDistance(30, 5), 15);
  EXPECT_EQ(KeyframeDistance(25, 5), 13);  // 12.5 frames
  EXPECT_EQ(KeyframeDistance(1, 1), 1);
}

}  // namespace
}  // namespace render
