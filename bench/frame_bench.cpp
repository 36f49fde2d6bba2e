// A whole frame at full-screen sizes, with what each Linux program does to show it: the GTK
// program's copy into a cairo image painted onto the picture area, and quorvel-saver's put to
// an X window through MIT-SHM and through plain image requests. The X cases need a display
// (run under Xvfb with a screen of at least 3840x2160); without one they are left out.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchmark_arguments.h"
#include "canvas_copy.h"
#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "linux/cairo_target.h"
#include "linux/present/x_handles.h"
#include "linux/present/x_window_target.h"
#include "product/product.h"
#include "ratio_table.h"

namespace {

using bench::Register;
using bench::SizeName;

using glow::Size;

constexpr Size SIZES[] = {{1920, 1080}, {3840, 2160}};
constexpr double FRAMES_PER_SECOND = 1000.0 / product::FRAME_PERIOD_MS;

// A frame cycle that has run long enough to be full of discs.
std::unique_ptr<glow::FrameCycle> RunningCycle(Size size) {
  auto cycle = std::make_unique<glow::FrameCycle>();
  if (!cycle->Initialise(size, 12345)) {
    throw std::bad_alloc();
  }
  class Nowhere : public glow::DrawingTarget {
   public:
    explicit Nowhere(Size area) : m_area(area) {}
    Size ClientSize() const override { return m_area; }
    void Present(glow::ConstSurfaceView) override {}

   private:
    Size m_area;
  } nowhere(size);
  for (int frame = 0; frame < 30; ++frame) {
    cycle->RunFrame(nowhere);
  }
  return cycle;
}

void RunFrames(benchmark::State& state, glow::FrameCycle& cycle, glow::DrawingTarget& target) {
  // The first frames fault in fresh memory (shared segments, cairo images, the server's side);
  // a running animation has long paid for that.
  for (int frame = 0; frame < 3; ++frame) {
    cycle.RunFrame(target);
  }
  for (auto _ : state) {
    cycle.Resize(target.ClientSize());  // what every shell does before a frame
    cycle.RunFrame(target);
    benchmark::ClobberMemory();
  }
}

// The X server and one override-redirect window per size, made once for all cases.
class XDisplay {
 public:
  static XDisplay* Open() {
    xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
    auto display = std::make_unique<XDisplay>(present::XConnection(connection));
    if (xcb_connection_has_error(connection) != 0) {
      return nullptr;
    }
    return display.release();
  }
  explicit XDisplay(present::XConnection connection) : m_connection(std::move(connection)) {}

  xcb_connection_t* Get() const { return m_connection.Get(); }
  const xcb_screen_t& Screen() const {
    return *xcb_setup_roots_iterator(xcb_get_setup(Get())).data;
  }

  xcb_window_t WindowOf(Size size) {
    const std::string key = SizeName(size);
    if (const auto found = m_windows.find(key); found != m_windows.end()) {
      return found->second.Get();
    }
    const xcb_window_t window = xcb_generate_id(Get());
    const std::uint32_t values[] = {Screen().black_pixel, 1};
    xcb_create_window(Get(), XCB_COPY_FROM_PARENT, window, Screen().root, 0, 0,
                      static_cast<std::uint16_t>(size.width),
                      static_cast<std::uint16_t>(size.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      Screen().root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(Get(), window);
    present::XReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(Get(), xcb_get_input_focus(Get()), nullptr));
    return m_windows.emplace(key, present::OwnedWindow(Get(), window)).first->second.Get();
  }

 private:
  present::XConnection m_connection;
  std::map<std::string, present::OwnedWindow> m_windows;
};

std::string ProcessorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      return line.substr(line.find(':') + 2);
    }
  }
  return "unknown";
}

// Keeps every median too, for the share of a core at ten frames a second.
class FrameTable : public bench::RatioTable {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    RatioTable::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median" && !run.error_occurred) {
        m_medians[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
  }
  void PrintCoreShare() const {
    std::printf(
        "\nMedian wall time per frame, and that at %.0f frames a second as a share of each "
        "second\n(on a busy machine this overstates the processor time)\n\n",
        FRAMES_PER_SECOND);
    for (const auto& [name, seconds] : m_medians) {
      if (name.rfind("memcpy/", 0) == 0) {
        continue;
      }
      std::printf("  %-52s %7.2f ms  %5.1f %%\n", name.c_str(), seconds * 1e3,
                  seconds * FRAMES_PER_SECOND * 100.0);
    }
  }

 private:
  std::map<std::string, double> m_medians;
};

void RegisterAll(FrameTable& table, XDisplay* display) {
  for (const Size size : SIZES) {
    Register(table, "memcpy", size, bench::TimeCanvasCopy);
    Register(table, "frame, engine only", size, [](benchmark::State& state, Size s) {
      auto cycle = RunningCycle(s);
      class Nowhere : public glow::DrawingTarget {
       public:
        explicit Nowhere(Size area) : m_area(area) {}
        Size ClientSize() const override { return m_area; }
        void Present(glow::ConstSurfaceView canvas) override {
          benchmark::DoNotOptimize(canvas.pixels);
        }

       private:
        Size m_area;
      } target(s);
      RunFrames(state, *cycle, target);
    });
    Register(table, "frame + GTK picture (cairo image, painted)", size,
             [](benchmark::State& state, Size s) {
               auto cycle = RunningCycle(s);
               // The picture area's own surface, as GTK's cairo renderer gives it to the draw.
               cairo_surface_t* const surface =
                   cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height);
               cairo_t* const cr = cairo_create(surface);
               gtk_shell::PictureImages images;
               gtk_shell::CairoTarget target(cr, s, 1, images);
               RunFrames(state, *cycle, target);
               cairo_destroy(cr);
               cairo_surface_destroy(surface);
             });
    if (display == nullptr) {
      continue;
    }
    for (const auto method :
         {present::PutMethod::SharedMemory, present::PutMethod::PlainRequests}) {
      const std::string name = method == present::PutMethod::SharedMemory
                                   ? "frame + XCB put, MIT-SHM"
                                   : "frame + XCB put, plain requests";
      Register(table, name, size, [display, method](benchmark::State& state, Size s) {
        auto cycle = RunningCycle(s);
        const xcb_window_t window = display->WindowOf(s);
        present::XWindowTarget target(display->Get(), window, display->Screen().root_depth, s,
                                      method);
        if (target.Method() != method) {
          state.SkipWithError("the server does not offer MIT-SHM");
          return;
        }
        RunFrames(state, *cycle, target);
      });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::InitializeBenchmarks(argc, argv, "0.3")) {
    return 2;
  }
  const std::unique_ptr<XDisplay> display(XDisplay::Open());
  if (display == nullptr) {
    std::fprintf(stderr, "frame-bench: no X display; the XCB put cases are left out\n");
  } else {
    const xcb_screen_t& screen = display->Screen();
    if (screen.width_in_pixels < 3840 || screen.height_in_pixels < 2160) {
      std::fprintf(stderr,
                   "frame-bench: the screen is %dx%d; parts of larger windows are clipped and "
                   "cost the server less\n",
                   screen.width_in_pixels, screen.height_in_pixels);
    }
  }
  FrameTable table;
  RegisterAll(table, display.get());
  benchmark::RunSpecifiedBenchmarks(&table);
  table.Print(ProcessorName(), glow::SupportedGlowKernels().back().name);
  table.PrintCoreShare();
  benchmark::Shutdown();
  return 0;
}
