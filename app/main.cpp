// The one application object of quorvel.exe. The framework's entry point finds it and calls its
// InitInstance (win32/entry_point.cpp).
#include "app/glow_app.h"

CGlowApp g_glowApp;
