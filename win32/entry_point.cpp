// The program's entry point: hands the process to the one application object, which the
// program defines as a global (quorvel.exe's is in windows/main.cpp).
#include "win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32::App* app = win32::App::Current();
  if (app == nullptr) {
    return -1;
  }
  return app->Main(instance);
}
