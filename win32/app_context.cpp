#include "win32/app_context.h"

namespace win32 {

namespace {

// The one application object; set by its constructor, cleared by its destructor.
AppContext* g_app = nullptr;

}  // namespace

AppContext::AppContext() {
  g_app = this;
}

AppContext::~AppContext() {
  if (g_app == this) {
    g_app = nullptr;
  }
}

AppContext* AppContext::Current() {
  return g_app;
}

HINSTANCE ResourceModule() {
  return g_app != nullptr ? g_app->ResourceModule() : ::GetModuleHandleW(nullptr);
}

}  // namespace win32
