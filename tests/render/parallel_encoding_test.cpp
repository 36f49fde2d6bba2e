// Frames encoded beside the frame loop: written in order, within the queue, failures in their
// turn, and files byte for byte those a one-core run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "glow/surface.h"
#include "render/animation_writer.h"
#include "render/colour_converter.h"
#include "render/ordered_encoders.h"
#include "render/png_io.h"
#include "render/render_error.h"
#include "test_support.h"

namespace {

using render::OrderedEncoders;
using render_test::FreshTestDir;
using render_test::ReadBytes;

// Packs a frame's number into a one-byte encoding, so the write callbacks can tell which frame
// they were handed. Numbers must stay within 0 to 255 to survive the cast.
OrderedEncoders::Bytes BytesOf(int value) {
  return {static_cast<std::uint8_t>(value)};
}

TEST(OrderedEncoders, WritesInTheOrderGivenWhateverOrderEncodingsFinish) {
  for (const int threads : {0, 1, 4}) {
    std::vector<int> written;
    OrderedEncoders encoders(threads, 6);
    for (int i = 0; i < 20; ++i) {
      // Earlier frames take longer, so later ones finish first.
      encoders.Add(
          [i] {
            // Within each run of six the delay falls from 2500 µs at i = 0 to none at i = 5, then
            // starts again at i = 6. A cycle is as long as the queue, so frames waiting together
            // tend to finish in reverse.
            std::this_thread::sleep_for(std::chrono::microseconds(500 * (5 - i % 6)));
            return BytesOf(i);
          },
          [&written](const OrderedEncoders::Bytes& bytes) { written.push_back(bytes.at(0)); });
    }
    // The last frames may still be queued when the loop ends, so `written` is complete only after
    // this call.
    encoders.Finish();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) {
      expected[i] = i;
    }
    EXPECT_EQ(written, expected) << threads << " threads";
  }
}

TEST(OrderedEncoders, HoldsNoMoreThanItsQueueOfFrames) {
  std::atomic<int> alive{0};
  int most = 0;
  std::atomic<int> running{0};
  int mostRunning = 0;
  {
    OrderedEncoders encoders(3, 4);
    for (int i = 0; i < 40; ++i) {
      // Counted up here on the adding thread and down in the write callback, so `alive` covers
      // waiting, encoding and encoded but unwritten frames alike.
      ++alive;  // a frame is kept from Add until its write
      most = std::max(most, alive.load());
      encoders.Add(
          [&running, &mostRunning] {
            const int now = ++running;
            mostRunning = std::max(mostRunning, now);  // a rough look: only a bound is checked
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            --running;
            return OrderedEncoders::Bytes{};
          },
          [&alive](const OrderedEncoders::Bytes&) { --alive; });
    }
    encoders.Finish();
  }
  // Every frame's write has run by the end of Finish, even though the encodings here are empty.
  EXPECT_EQ(alive.load(), 0);
  EXPECT_LE(most, 5);  // four waiting and the one being added
  EXPECT_LE(mostRunning, 3);
}

TEST(OrderedEncoders, AnEncodingsFailureComesInItsTurnAfterTheFramesBeforeIt) {
  std::vector<int> written;
  OrderedEncoders encoders(2, 8);
  const auto add = [&](int i) {
    encoders.Add(
        [i] {
          // Thrown inside the encoding, not by the caller; the test expects it to reach the caller
          // with its type and message intact.
          if (i == 3) {
            throw render::RenderError("frame 3 failed");
          }
          return BytesOf(i);
        },
        [&written](const OrderedEncoders::Bytes& bytes) { written.push_back(bytes.at(0)); });
  };
  // Both the adds and Finish sit inside the try, because the failure may surface from a later Add
  // or only at the end.
  try {
    for (int i = 0; i < 6; ++i) {
      add(i);
    }
    encoders.Finish();
    FAIL() << "no failure";
  } catch (const render::RenderError& error) {
    EXPECT_STREQ(error.what(), "frame 3 failed");
  }
  // Frames 4 and 5 may already be encoded when frame 3's turn comes, but they must not be written
  // after the failure.
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2}));
}

TEST(EncodePng, GivesTheBytesWritePngWrites) {
  const std::filesystem::path folder = FreshTestDir();
  for (const glow::Size size : {glow::Size{1, 1}, glow::Size{37, 23}, glow::Size{300, 200}}) {
    glow::Surface picture;
    ASSERT_TRUE(picture.Create(size));
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        // The mask keeps the top byte zero. In the largest picture the sum reaches 299 * 7919 +
        // 199 * 104729 = 23208852, which fits an int but passes 0xFFFFFF and wraps.
        picture.View().At(x, y) = static_cast<glow::Pixel>((x * 7919 + y * 104729) & 0xFFFFFF);
      }
    }
    const std::filesystem::path path = folder / "written.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    render::WritePng(file, picture.ConstView(), path);
    // Closing flushes stdio's buffer; read any earlier, the file could lack its last bytes.
    std::fclose(file);
    const OrderedEncoders::Bytes encoded = render::EncodePng(picture.ConstView(), path);
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), ReadBytes(path))
        << size.width << "x" << size.height;
  }
}

TEST(ParallelEncoding, FilesAreByteIdenticalToAOneCoreRun) {
  const std::filesystem::path folder = FreshTestDir();
  // Videos are left out: the encoders' own threads follow the cores, and x264 writes its thread
  // count into the file.
  const std::vector<std::vector<std::string>> runs = {
      {"--every-frame", "--animation", "glow.webp", "--spots-log", "spots.jsonl"},
      {"--animation", "lossy.webp", "--quality", "60", "--output", "last.png"},
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::vector<std::vector<std::string>> names;
    for (const bool oneCore : {true, false}) {
      const std::filesystem::path dir = folder / (std::to_string(r) + (oneCore ? "-one" : "-all"));
      std::filesystem::create_directories(dir);
      std::vector<std::string> argv;
      if (oneCore) {
        // The pinning command has to lead the argument list, with the renderer and its options
        // following as what it runs.
        argv = render_test::PinnedToCpus(1);
      }
      argv.push_back(render_test::RendererPath().string());
      for (const char* option : {"--size", "160x90", "--seed", "11", "--frames", "24"}) {
        argv.emplace_back(option);
      }
      // Output names are relative and the process runs in `dir`, so both runs get identical
      // options and differ only in folder and cores.
      argv.insert(argv.end(), runs[r].begin(), runs[r].end());
      const render_test::ProcessResult result = render_test::RunProcess(argv, dir);
      ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const std::filesystem::path one = folder / (std::to_string(r) + "-one");
    const std::filesystem::path all = folder / (std::to_string(r) + "-all");
    const std::set<std::string> files = render_test::FileNames(one);
    EXPECT_EQ(files, render_test::FileNames(all));
    // Each run names two outputs. Without this check, two empty folders would match and the loop
    // below would compare nothing.
    EXPECT_GE(files.size(), 2u);
    for (const std::string& name : files) {
      EXPECT_EQ(ReadBytes(one / name), ReadBytes(all / name)) << name;
    }
  }
}

}  // namespace

namespace {

TEST(ColourConverter, SlicesGiveTheBytesOfOneThread) {
  // All sides are even, as halved chroma planes need. 2x2 has fewer rows than the larger thread
  // counts, and 90 rows do not divide evenly by 8.
  for (const glow::Size size : {glow::Size{2, 2}, glow::Size{160, 90}, glow::Size{1280, 720}}) {
    std::vector<glow::Pixel> picture(static_cast<std::size_t>(size.width) * size.height);
    for (std::size_t i = 0; i < picture.size(); ++i) {
      // An odd multiplier maps distinct indices below 2^24 to distinct low 24 bits, so no two of
      // even the 921600 pixels of 1280x720 are equal and a misplaced row shows.
      picture[i] = static_cast<glow::Pixel>((i * 2654435761u) & 0xFFFFFF);
    }
    std::vector<std::vector<std::uint8_t>> planes;
    for (const int threads : {1, 3, 8}) {
      render::ColourConverter converter(size, AV_PIX_FMT_YUV420P, threads);
      render::FrameOwner frame(av_frame_alloc());
      // av_frame_get_buffer sizes the planes from format, width and height, so all three must be
      // set before it.
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = size.width;
      frame->height = size.height;
      ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
      converter.Convert(reinterpret_cast<const std::uint8_t*>(picture.data()),
                        size.width * static_cast<int>(sizeof(glow::Pixel)), *frame);
      std::vector<std::uint8_t> bytes;
      for (int p = 0; p < 3; ++p) {
        // Plane 0 is full-size luma; the two chroma planes are halved both ways. For 160x90 that
        // is 14400 + 3600 + 3600 = 21600 bytes.
        const int rows = p == 0 ? size.height : size.height / 2;
        const int columns = p == 0 ? size.width : size.width / 2;
        for (int y = 0; y < rows; ++y) {
          // FFmpeg may pad rows for alignment, so linesize can exceed the width. Only the visible
          // columns are copied, since padding bytes have no defined value and could differ between
          // equal pictures.
          const std::uint8_t* row =
              frame->data[p] + static_cast<std::ptrdiff_t>(y) * frame->linesize[p];
          bytes.insert(bytes.end(), row, row + columns);
        }
      }
      planes.push_back(std::move(bytes));
    }
    // planes[0] is the one-thread result, the reference for the 3-thread and 8-thread ones.
    EXPECT_EQ(planes[0], planes[1]) << size.width << "x" << size.height;
    EXPECT_EQ(planes[0], planes[2]) << size.width << "x" << size.height;
  }
}

}  // namespace
