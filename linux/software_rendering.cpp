#include "linux/software_rendering.h"

#include <glib.h>

#include <string>
#include <system_error>

namespace gtk_shell {

bool HasGpuRenderNode(const std::filesystem::path& driDir) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(driDir, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) {
      return true;
    }
  }
  return false;
}

bool PreferSoftwareRendererWithoutGpu(const std::filesystem::path& driDir) {
  if (g_getenv("GSK_RENDERER") != nullptr || HasGpuRenderNode(driDir)) {
    return false;
  }
  g_setenv("GSK_RENDERER", "cairo", TRUE);
  // GDK would still load a GL driver at start-up to choose its visual; an explicit GDK_DEBUG
  // of the user's is left alone.
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  return true;
}

}  // namespace gtk_shell
