// Where the numbered frame files go.
#pragma once

#include <cstdint>
#include <filesystem>

namespace render {

// STEM-000001.png beside `output`, where STEM is `output` without its .png extension (any case);
// an output without that extension is the stem as it is.
std::filesystem::path FrameFilePath(const std::filesystem::path& output, std::uint32_t frame);

}  // namespace render
