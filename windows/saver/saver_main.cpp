// The one application object of quorvel.scr. The framework's entry point finds it and calls its
// InitInstance (win32/entry_point.cpp).
#include "windows/saver/saver_app.h"

namespace windows {

CSaverApp g_saverApp;

}  // namespace windows
