// Move-only owners for the GTK, GLib and cairo handles the program holds. Destructors never
// throw; each owner releases exactly the reference it took.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <exception>
#include <utility>

namespace linux {

// One strong reference to a GObject.
template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  ~GObjectRef() { Reset(); }

  // Takes over a reference the caller already owns (a "transfer full" return value).
  static GObjectRef Adopt(T* object) { return GObjectRef(object); }
  // Takes a new reference, sinking a floating one (a freshly made widget).
  static GObjectRef Hold(T* object) {
    if (object != nullptr) {
      g_object_ref_sink(object);
    }
    return GObjectRef(object);
  }

  GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      Reset();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;

  T* Get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  void Reset() noexcept {
    if (m_object != nullptr) {
      g_object_unref(std::exchange(m_object, nullptr));
    }
  }

 private:
  explicit GObjectRef(T* object) : m_object(object) {}
  T* m_object = nullptr;
};

// One reference to a cairo surface.
class CairoSurfaceRef {
 public:
  explicit CairoSurfaceRef(cairo_surface_t* surface) : m_surface(surface) {}
  ~CairoSurfaceRef() {
    if (m_surface != nullptr) {
      cairo_surface_destroy(m_surface);
    }
  }
  CairoSurfaceRef(CairoSurfaceRef&& other) noexcept
      : m_surface(std::exchange(other.m_surface, nullptr)) {}
  CairoSurfaceRef& operator=(CairoSurfaceRef&&) = delete;
  CairoSurfaceRef(const CairoSurfaceRef&) = delete;
  CairoSurfaceRef& operator=(const CairoSurfaceRef&) = delete;

  cairo_surface_t* Get() const { return m_surface; }

 private:
  cairo_surface_t* m_surface;
};

// A main-loop source (a timer), removed when the owner goes.
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : m_id(id) {}
  ~SourceId() { Reset(); }
  SourceId(SourceId&& other) noexcept : m_id(std::exchange(other.m_id, 0u)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) {
      Reset();
      m_id = std::exchange(other.m_id, 0u);
    }
    return *this;
  }
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;

  bool IsActive() const { return m_id != 0; }
  void Reset() noexcept {
    if (m_id != 0) {
      g_source_remove(std::exchange(m_id, 0u));
    }
  }

 private:
  guint m_id = 0;
};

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

}  // namespace linux
