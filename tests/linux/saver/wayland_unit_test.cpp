// The Wayland back end against a compositor inside the test (fake_compositor.h): the pixels it
// commits are the engine's frames at the device size (integer and fractional scales), and an
// output that goes away, or a layer surface the compositor closes, leaves nothing behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fake_compositor.h"
#include "glow/frame_cycle.h"
#include "linux/saver/saver_error.h"
#include "linux/saver/saver_options.h"
#include "linux/saver/wayland_saver.h"

namespace saver {
namespace {

using saver_test::FakeCompositor;
using saver_test::FakeOutput;
using saver_test::FakeSurface;

// The frames the engine shows at one size, as the renderer makes them.
class CaptureTarget final : public glow::DrawingTarget {
 public:
  explicit CaptureTarget(glow::Size size) : m_size(size) {}
  glow::Size ClientSize() const override { return m_size; }
  // Copies row by row, because rows may lie apart in memory; the result is packed as width x
  // height pixels. Clearing first keeps only the latest frame.
  void Present(glow::ConstSurfaceView canvas) override {
    m_pixels.clear();
    for (int y = 0; y < canvas.height; ++y) {
      m_pixels.insert(m_pixels.end(), canvas.Row(y), canvas.Row(y) + canvas.width);
    }
  }
  const std::vector<glow::Pixel>& Pixels() const { return m_pixels; }

 private:
  glow::Size m_size;
  std::vector<glow::Pixel> m_pixels;
};

// Replays a fresh cycle from the seed and returns the last picture. Frames count from 1, so frame
// 4 takes four runs, and 0 gives an empty vector. The comparisons rely on the engine repeating
// itself for the same size and seed.
std::vector<glow::Pixel> EngineFrame(glow::Size size, std::uint32_t seed, int frame) {
  glow::FrameCycle cycle;
  CaptureTarget target(size);
  EXPECT_TRUE(cycle.Initialise(size, seed));
  for (int i = 0; i < frame; ++i) {
    cycle.RunFrame(target);
  }
  return target.Pixels();
}

// Runs the saver on a second thread while the test's own thread dispatches the compositor. No lock
// guards m_options, m_status and m_error: the options are set before the thread starts, and the
// results are read after EndSaver has joined it.
class WaylandSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. A parameterised test's name contains
    // a slash, which makes nested directories.
    m_runtime = std::filesystem::temp_directory_path() /
                ("quorvel-wayland-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_runtime);
    std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
    // Both variables are set before the compositor looks for its socket directory and before a
    // second thread exists, as setenv must not race with getenv.
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "quorvel-test", 1);
    m_compositor = std::make_unique<FakeCompositor>("quorvel-test");
  }

  void TearDown() override {
    // The saver ends first, because EndSaver needs the compositor to disconnect it. This also
    // covers a test left early by an ASSERT: destroying a std::thread that is still joinable would
    // terminate the process.
    EndSaver();
    m_compositor.reset();
    std::filesystem::remove_all(m_runtime);
  }

  // The options are stored in a member because the thread may read them after this method has
  // returned. Call it once per test: assigning to a running std::thread terminates the process.
  void StartSaver(std::vector<std::string_view> arguments) {
    m_options = ParseCommandLine(arguments).options;
    m_saver = std::thread([this] {
      try {
        m_status = RunWaylandSaver(m_options);
      } catch (const SaverError& error) {
        m_error = error.what();
      }
    });
  }

  // Disconnects the saver and waits for it to end; the error it ended with.
  std::string EndSaver() {
    // After the first call the thread is no longer joinable, so the call from TearDown just
    // returns the same error.
    if (m_saver.joinable()) {
      m_compositor->DropClients();
      m_saver.join();
    }
    return m_error;
  }

  // The condition is tested before each short dispatch, so one that already holds costs nothing.
  // The ten-second limit turns a hang into a failed assertion. Surfaces change only during
  // Dispatch, so conditions can read them without a lock.
  template <typename Condition>
  bool DispatchUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      m_compositor->Dispatch(5);
    }
    return true;
  }

  // Tests for at least `commits`, since one Dispatch may handle several. There is no surface until
  // the saver has made one for the output.
  bool HasCommits(const FakeOutput& output, int commits) const {
    const FakeSurface* const surface = m_compositor->SurfaceOn(output);
    return surface != nullptr && surface->commits >= commits;
  }

  std::filesystem::path m_runtime;
  std::unique_ptr<FakeCompositor> m_compositor;
  SaverOptions m_options;
  std::thread m_saver;
  // Stays empty when the saver ends with a SaverError, which tells that apart from a normal
  // return.
  std::optional<int> m_status;
  std::string m_error;
};

struct ScaleCase {
  glow::Size logical;
  int scale;
};

// A fixture of its own, so that only the TEST_P is repeated for each scale.
class WaylandSaverScaleTest : public WaylandSaverTest,
                              public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WaylandSaverScaleTest, EveryBufferIsTheEnginesFrameAtTheDeviceSize) {
  const ScaleCase test = GetParam();
  const FakeOutput& output = m_compositor->AddOutput(test.logical, test.scale);
  StartSaver({"--root", "--seed", "42", "--delay", "2000"});
  ASSERT_TRUE(DispatchUntil([&] { return HasCommits(output, 6); }));
  const FakeSurface& surface = *m_compositor->SurfaceOn(output);
  const glow::Size device{test.logical.width * test.scale, test.logical.height * test.scale};
  EXPECT_EQ(surface.bufferScale, test.scale);
  ASSERT_EQ(surface.bufferSize, device);
  // The number of commits serves as the frame number, so a skipped or repeated frame fails as well
  // as a wrong pixel. Comparing inside EXPECT_TRUE keeps the pixel vectors out of the failure
  // message.
  EXPECT_TRUE(surface.pixels == EngineFrame(device, 42, surface.commits))
      << "commit " << surface.commits << " is not the engine's frame " << surface.commits;
}

// The odd size at scale 3 expects a buffer of 291 x 183.
INSTANTIATE_TEST_SUITE_P(IntegerScales, WaylandSaverScaleTest,
                         ::testing::Values(ScaleCase{{160, 100}, 1}, ScaleCase{{160, 100}, 2},
                                           ScaleCase{{97, 61}, 3}),
                         [](const ::testing::TestParamInfo<ScaleCase>& param) {
                           // Gives names such as 160x100AtScale2, with only the letters and digits
                           // that GoogleTest allows.
                           return std::to_string(param.param.logical.width) + "x" +
                                  std::to_string(param.param.logical.height) + "AtScale" +
                                  std::to_string(param.param.scale);
                         });

// At a fractional scale the buffer has the surface's size times the scale, rounded half away
// from zero, at buffer scale 1, and a viewport shows it at the surface's size.
TEST_F(WaylandSaverTest, AFractionalScaleDrawsTheEnginesFrameAtTheRoundedDeviceSize) {
  // The old compositor must go first: the assignment below builds the new one before releasing the
  // old, and both use the same socket name.
  m_compositor.reset();
  m_compositor = std::make_unique<FakeCompositor>("quorvel-test", 180);
  // The scale in 120ths is 180 / 120 = 1.5. The output's integer scale of 2 differs on purpose, so
  // using it by mistake would show.
  const FakeOutput& output = m_compositor->AddOutput({101, 67}, 2);
  StartSaver({"--root", "--seed", "7", "--delay", "2000"});
  ASSERT_TRUE(DispatchUntil([&] { return HasCommits(output, 4); }));
  const FakeSurface& surface = *m_compositor->SurfaceOn(output);
  EXPECT_EQ(surface.bufferScale, 1);
  EXPECT_EQ(surface.viewportDestination, (glow::Size{101, 67}));
  // 101 x 1.5 = 151.5 becomes 152, and 67 x 1.5 = 100.5 becomes 101.
  ASSERT_EQ(surface.bufferSize, (glow::Size{152, 101}));
  EXPECT_TRUE(surface.pixels == EngineFrame({152, 101}, 7, surface.commits));
}

TEST_F(WaylandSaverTest, AnOutputThatGoesAwayTakesItsSurfaceWithIt) {
  FakeOutput& staying = m_compositor->AddOutput({120, 80}, 1);
  FakeOutput& going = m_compositor->AddOutput({200, 100}, 2);
  StartSaver({"--root", "--delay", "2000"});
  ASSERT_TRUE(DispatchUntil([&] { return HasCommits(staying, 2) && HasCommits(going, 2); }));
  EXPECT_EQ(m_compositor->Surfaces().size(), 2u);

  m_compositor->RemoveOutput(going);
  // Withdrawing the global only notifies the saver; the surface and the wl_output go once it has
  // destroyed both, which takes further dispatches.
  ASSERT_TRUE(DispatchUntil([&] {
    return m_compositor->Surfaces().size() == 1 && going.bound.empty();
  })) << "the surface or the wl_output of a removed output is still there";
  EXPECT_EQ(m_compositor->SurfaceOn(going), nullptr);
  const int before = m_compositor->SurfaceOn(staying)->commits;
  EXPECT_TRUE(DispatchUntil([&] { return HasCommits(staying, before + 3); }))
      << "the other output's wallpaper stopped";
  EXPECT_EQ(staying.bound.size(), 1u);

  const std::string error = EndSaver();
  EXPECT_EQ(error, "lost the connection to the Wayland compositor 'quorvel-test'");
  // The run ended by an exception, so no status was stored.
  EXPECT_FALSE(m_status.has_value());
}

TEST_F(WaylandSaverTest, AClosedLayerSurfaceIsLetGoAndTheOthersGoOn) {
  FakeOutput& first = m_compositor->AddOutput({64, 48}, 1);
  FakeOutput& second = m_compositor->AddOutput({64, 48}, 1);
  StartSaver({"--root", "--delay", "2000"});
  ASSERT_TRUE(DispatchUntil([&] { return HasCommits(first, 1) && HasCommits(second, 1); }));
  // Close only sends the event, so the loop below waits for the saver to destroy the surface. Here
  // the output itself remains.
  m_compositor->Close(*m_compositor->SurfaceOn(first));
  ASSERT_TRUE(DispatchUntil([&] { return m_compositor->Surfaces().size() == 1; }));
  // The count alone would not tell which of the two equal-sized surfaces went.
  EXPECT_EQ(m_compositor->SurfaceOn(first), nullptr);
  const int before = m_compositor->SurfaceOn(second)->commits;
  EXPECT_TRUE(DispatchUntil([&] { return HasCommits(second, before + 3); }));
}

}  // namespace
}  // namespace saver
