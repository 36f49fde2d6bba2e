// Move-only owners for the GTK, GLib and cairo handles the program holds. Destructors never
// throw; each owner releases exactly the reference it took.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <exception>
#include <utility>

#include "glow/unique_handle.h"

namespace gtk_shell {

template <typename T>
struct GObjectTraits {
  using Handle = T*;
  static constexpr T* EMPTY = nullptr;
  static void Release(T* object) noexcept { g_object_unref(object); }
};

// One strong reference to a GObject.
template <typename T>
class GObjectRef : public glow::UniqueHandle<GObjectTraits<T>> {
 public:
  GObjectRef() = default;

  // Takes over a reference the caller already owns (a "transfer full" return value).
  static GObjectRef Adopt(T* object) { return GObjectRef(object); }
  // Takes a new reference, sinking a floating one (a freshly made widget).
  static GObjectRef Hold(T* object) {
    if (object != nullptr) {
      g_object_ref_sink(object);
    }
    return GObjectRef(object);
  }

 private:
  explicit GObjectRef(T* object) : glow::UniqueHandle<GObjectTraits<T>>(object) {}
};

struct CairoSurfaceTraits {
  using Handle = cairo_surface_t*;
  static constexpr cairo_surface_t* EMPTY = nullptr;
  static void Release(cairo_surface_t* surface) noexcept { cairo_surface_destroy(surface); }
};

// One reference to a cairo surface.
using CairoSurfaceRef = glow::UniqueHandle<CairoSurfaceTraits>;

struct SourceTraits {
  using Handle = guint;
  static constexpr guint EMPTY = 0;
  static void Release(guint id) noexcept { g_source_remove(id); }
};

// A main-loop source (a timer), removed when the owner goes.
using SourceId = glow::UniqueHandle<SourceTraits>;

struct GlibStringTraits {
  using Handle = char*;
  static constexpr char* EMPTY = nullptr;
  static void Release(char* text) noexcept { g_free(text); }
};

// A string GLib made for the caller (a "transfer full" gchar*), freed with g_free.
using GlibString = glow::UniqueHandle<GlibStringTraits>;

// Runs a callback body from a C signal or source handler: no exception may unwind into GTK.
template <typename F>
void RunGuarded(const char* where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const std::exception& error) {
    g_warning("%s: %s", where, error.what());
  } catch (...) {
    g_warning("%s: unknown exception", where);
  }
}

}  // namespace gtk_shell
