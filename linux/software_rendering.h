// Where there is no GPU, GTK would still start its GL renderer on GL emulated by the processor
// (Mesa's llvmpipe): slower to start and several times larger than GTK's own software renderer,
// which draws this window just as well. So without a GPU, the program asks for the latter.
#pragma once

#include <filesystem>

namespace gtk_shell {

// True when `driDir` holds a DRM render node (renderD*), the device a GPU driver offers.
bool HasGpuRenderNode(const std::filesystem::path& driDir = "/dev/dri");

// Without a render node in `driDir`, and unless the user chose a renderer (GSK_RENDERER) or GDK's
// debug flags, selects GTK's software renderer and keeps GDK from starting GL. Call before
// gtk_init. Returns true when it did.
bool PreferSoftwareRendererWithoutGpu(const std::filesystem::path& driDir = "/dev/dri");

}  // namespace gtk_shell
