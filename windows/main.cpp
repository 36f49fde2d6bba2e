// quorvel.exe starts here. This is its one application object, a CGlowApp (glow_app.h). The
// entry point, wWinMain in the framework (win32/entry_point.cpp), finds it through
// win32::App::Current and runs it: CGlowApp::InitInstance runs the main window, CGlowDialog
// (glow_dialog.h), modally, and the process ends when that window closes.
#include "windows/glow_app.h"

namespace windows {

CGlowApp g_glowApp;

}  // namespace windows
