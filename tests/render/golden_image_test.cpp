// Golden images: fixed-seed renders compared pixel for pixel with committed PNGs. A mismatch
// writes the actual picture and a diff into the build tree; QUORVEL_UPDATE_GOLDENS=1 rewrites the
// goldens in the source tree instead.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::PixelAt;

// UpdateMode() turns on only when this variable holds exactly "1".
constexpr const char* UPDATE_VARIABLE = "QUORVEL_UPDATE_GOLDENS";
// Shown in both failure messages below. The -R pattern repeats the name of the test suite, so a
// renamed suite needs this text changed too.
constexpr const char* UPDATE_COMMAND =
    "QUORVEL_UPDATE_GOLDENS=1 ctest --preset default -R GoldenImage";
// Used both for the file saved in the work folder and for the --input argument of the case that
// reads it, so the two cannot drift apart.
constexpr const char* INPUT_NAME = "glow_input.png";
// Read here only to name failure files and to complete the printed command; nothing in these tests
// sets it.
constexpr const char* KERNEL_VARIABLE = "QUORVEL_GLOW_KERNEL";

// Failure files of a run with a forced kernel are kept apart from those of the default run.
std::string FailureStem(const char* name) {
  const char* kernel = std::getenv(KERNEL_VARIABLE);
  return kernel != nullptr ? std::string(name) + "." + kernel : std::string(name);
}

enum class Start { Black, GeneratedInput };

// The name serves three times: as the golden's file name without .png, as the stem of the failure
// files and as the GoogleTest parameter name. It must therefore be unique and hold only letters,
// digits and underscores.
struct GoldenCase {
  const char* name;
  std::vector<std::string> arguments;
  Start start;
};

// Coloured blocks, a one-pixel line and a gradient: edges and single pixels for the glow to
// spread, made by code so that no second golden is needed for the input.
RgbImage MakeGlowInput() {
  RgbImage image = render_test::BlackImage({32, 24});
  for (int y = 0; y < image.size.height; ++y) {
    for (int x = 0; x < image.size.width; ++x) {
      glow::Pixel& pixel = PixelAt(image, x, y);
      if (x >= 3 && x < 11 && y >= 3 && y < 11) {
        pixel = glow::PackRgb(255, 40, 0);
      } else if (x >= 18 && x < 29 && y >= 4 && y < 9) {
        pixel = glow::PackRgb(0, 220, 255);
      } else if (y == 15 && x >= 2 && x < 30) {
        pixel = glow::PackRgb(255, 255, 255);
      } else if (x >= 20 && y >= 17) {
        // The gradient covers x 20 to 31 and y 17 to 23, so red runs from 160 to 248 and green
        // from 0 to 180, both within a byte.
        pixel = glow::PackRgb(8 * x, 30 * (y - 17), 128);
      }
    }
  }
  // Single pixels in two opposite corners, where a glow meets the picture's edges. They are set
  // after the loop because (31, 23) lies inside the gradient and would otherwise be overwritten.
  PixelAt(image, 0, 0) = glow::PackRgb(255, 255, 0);
  PixelAt(image, 31, 23) = glow::PackRgb(255, 0, 255);
  return image;
}

bool UpdateMode() {
  const char* value = std::getenv(UPDATE_VARIABLE);
  return value != nullptr && std::string(value) == "1";
}

// Differing pixels bright magenta over the actual picture at a quarter of its brightness.
RgbImage MakeDiff(const RgbImage& actual, const RgbImage& golden) {
  // Both pictures must have the same size, since one index runs through both pixel arrays; the
  // caller checks this first.
  RgbImage diff = render_test::BlackImage(actual.size);
  for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
    const glow::Pixel pixel = actual.pixels[i];
    // Dimmed channels reach at most 255 / 4 = 63, so full magenta stands out even over white
    // areas.
    diff.pixels[i] = pixel == golden.pixels[i]
                         ? glow::PackRgb(glow::RedOf(pixel) / 4, glow::GreenOf(pixel) / 4,
                                         glow::BlueOf(pixel) / 4)
                         : glow::PackRgb(255, 0, 255);
  }
  return diff;
}

// The command as a user would type it, with the glow kernel when one is forced.
std::string Describe(const std::vector<std::string>& arguments) {
  const char* kernel = std::getenv(KERNEL_VARIABLE);
  std::string text = kernel != nullptr ? std::string(KERNEL_VARIABLE) + "=" + kernel + " " : "";
  text += "quorvel-render";
  for (const std::string& argument : arguments) {
    text += " " + argument;
  }
  return text;
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of GoldenCase.
void PrintTo(const GoldenCase& goldenCase, std::ostream* stream) {
  *stream << Describe(goldenCase.arguments);
}

std::string MismatchSummary(const RgbImage& actual, const RgbImage& golden) {
  std::ostringstream text;
  // Sizes are compared first because the loop below reads both pictures at the same coordinates.
  if (actual.size != golden.size) {
    text << "size " << actual.size.width << "x" << actual.size.height << ", golden "
         << golden.size.width << "x" << golden.size.height;
    return text.str();
  }
  int count = 0;
  int firstX = -1;
  int firstY = -1;
  for (int y = 0; y < actual.size.height; ++y) {
    for (int x = 0; x < actual.size.width; ++x) {
      if (PixelAt(actual, x, y) != PixelAt(golden, x, y)) {
        // The old count is tested, so only the first difference in row order, top to bottom,
        // stores its position.
        if (count++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  text << count << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
  return text.str();
}

class GoldenImage : public testing::TestWithParam<GoldenCase> {};

// Renders into a fresh folder, then either replaces the golden or compares with it. Failure files
// are written only after a mismatch.
TEST_P(GoldenImage, MatchesTheCommittedPicture) {
  const GoldenCase& goldenCase = GetParam();
  const fs::path work = render_test::FreshTestDir();
  if (goldenCase.start == Start::GeneratedInput) {
    render_test::SavePng(work / INPUT_NAME, MakeGlowInput());
  }
  // A copy, because the parameter is const and shared; the output name is added here so that the
  // cases need not repeat it.
  std::vector<std::string> arguments = goldenCase.arguments;
  arguments.insert(arguments.end(), {"--output", "actual.png"});
  const render_test::ProcessResult result = render_test::RunRenderer(arguments, work);
  // Stops here after a failed run, before its picture is read or can replace a golden.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const RgbImage actual = ReadPng(work / "actual.png");

  const fs::path goldenPath =
      fs::path(QUORVEL_GOLDEN_DIR) / (std::string(goldenCase.name) + ".png");
  // Comes before the check that the golden exists, so that a new case can create its first golden
  // this way. The test then passes without comparing.
  if (UpdateMode()) {
    fs::copy_file(work / "actual.png", goldenPath, fs::copy_options::overwrite_existing);
    std::cout << "note: golden updated: " << goldenPath.string() << "\n";
    return;
  }
  ASSERT_TRUE(fs::exists(goldenPath))
      << "no golden " << goldenPath.string() << "; to make it, run: " << UPDATE_COMMAND;
  const RgbImage golden = ReadPng(goldenPath);
  // Decoded pixels are compared, not file bytes, so a different PNG compression of the same
  // picture still matches.
  if (actual.size == golden.size && actual.pixels == golden.pixels) {
    return;
  }

  const fs::path failures = fs::path(QUORVEL_TEST_OUTPUT_DIR) / "golden-failures";
  fs::create_directories(failures);
  const fs::path actualCopy = failures / (FailureStem(goldenCase.name) + ".actual.png");
  // Without overwrite_existing, copy_file would throw when an earlier failure had left a file of
  // this name.
  fs::copy_file(work / "actual.png", actualCopy, fs::copy_options::overwrite_existing);
  std::string diffNote;
  // Pictures of different sizes get no diff; the summary then reports both sizes instead.
  if (actual.size == golden.size) {
    const fs::path diffPath = failures / (FailureStem(goldenCase.name) + ".diff.png");
    render_test::SavePng(diffPath, MakeDiff(actual, golden));
    diffNote = "\n  diff:    " + diffPath.string();
  }
  FAIL() << Describe(arguments)
         << " no longer matches its golden: " << MismatchSummary(actual, golden)
         << "\n  golden:  " << goldenPath.string() << "\n  actual:  " << actualCopy.string()
         << diffNote << "\nIf the change is intended, update the goldens with: " << UPDATE_COMMAND;
}

// The last argument names each test after its case instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Renders, GoldenImage,
    testing::Values(GoldenCase{"spots_96x48_seed2024_40_frames",
                               {"--size", "96x48", "--seed", "2024", "--frames", "40"},
                               Start::Black},
                    GoldenCase{
                        "glow_input_no_spots_4_frames",
                        {"--input", INPUT_NAME, "--no-spots", "--seed", "1", "--frames", "4"},
                        Start::GeneratedInput},
                    GoldenCase{"odd_37x23_seed7_25_frames",
                               {"--size", "37x23", "--seed", "7", "--frames", "25"},
                               Start::Black}),
    [](const testing::TestParamInfo<GoldenCase>& param) { return param.param.name; });

}  // namespace
}  // namespace render
