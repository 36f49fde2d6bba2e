// Where the numbered frame files go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace render {

// STEM-000001.png beside `output`, where STEM is `output` without its .png extension (any case);
// an output without that extension is the stem as it is.
std::filesystem::path FrameFilePath(const std::filesystem::path& output, std::uint32_t frame);

// The frame whose file `fileName` is (a name in `output`'s folder), or none.
std::optional<std::uint32_t> FrameNumberOf(const std::filesystem::path& output,
                                           std::string_view fileName);

}  // namespace render
