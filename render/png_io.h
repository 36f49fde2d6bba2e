// Reading and writing PNG pictures with libpng's simplified API.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "glow/surface.h"
#include "render/memory_budget.h"
#include "render/rgb_image.h"

namespace render {

// Reads any PNG libpng understands as a viewer shows it, as 8-bit sRGB: interlaced or not,
// palette, grey or colour, with or without transparency, 1 to 16 bits a channel (16-bit channels
// rounded to 8, and taken as sRGB when the file states no gamma). Where the picture has alpha it
// is composited
// over black (each channel times alpha/255, rounded), so every pixel is an opaque 0x00RRGGBB.
// Throws RenderError for a missing, unreadable, corrupt or truncated file, or a picture larger
// than a canvas may be or than `availableMemory` says can be held. A FIFO, a device or standard
// input is read whole first, so that its size is checked as a file's is; a signal (see
// InterruptWatch) ends a blocked open or read with an error.
RgbImage ReadPng(const std::filesystem::path& path,
                 MemoryProbe availableMemory = AvailableMemoryBytes);

// The same from a whole file's bytes in memory; `name` is only used in the error message.
RgbImage ReadPng(std::span<const std::byte> file, const std::filesystem::path& name,
                 MemoryProbe availableMemory = AvailableMemoryBytes);

// Writes `picture` as an 8-bit RGB PNG to `stream`; `name` is only used in the error message.
// The same pixels always give the same bytes: nothing like a time stamp is written.
void WritePng(std::FILE* stream, glow::ConstSurfaceView picture, const std::filesystem::path& name);

// The same bytes in memory, for frames encoded on another thread than the one that writes them.
// Safe to call on several threads at once.
std::vector<std::uint8_t> EncodePng(glow::ConstSurfaceView picture,
                                    const std::filesystem::path& name);

}  // namespace render
