// The one application object of quorvel.exe. The framework's entry point finds it and calls its
// InitInstance (win32/entry_point.cpp).
#include "windows/glow_app.h"

namespace windows {

CGlowApp g_glowApp;

}  // namespace windows
