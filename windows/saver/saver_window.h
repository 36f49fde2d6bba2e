// The windows of quorvel.scr. CSaverWindow runs one animation per area of its client (one per
// monitor in full screen, one in a preview) on the 100 ms tick and ends the message loop when it
// goes; CFullScreenWindow covers every monitor and ends on the user's first real input;
// CPreviewWindow lives inside the settings' window, follows its size and ends with it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "glow/frame_cycle.h"
#include "glow/memory.h"
#include "win32/window.h"

namespace windows {

class CSaverWindow : public win32::Window {
 public:
  explicit CSaverWindow(glow::AllocateFn allocate = glow::AllocateAligned);
  ~CSaverWindow() override;

  // The animation of the `index`th area, for tests that look at the canvas.
  glow::FrameCycle& Animation(std::size_t index) { return m_areas.at(index)->cycle; }
  std::size_t AreaCount() const { return m_areas.size(); }
  glow::Rect AreaPlace(std::size_t index) const { return m_areas.at(index)->place; }

  // Whether the window's end also ends the thread's message loop (the program's windows do;
  // tests that make the window in their own thread say no).
  void SetEndsMessageLoop(bool ends) { m_endsLoop = ends; }

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 protected:
  // Makes one animation per area (client coordinates), each with its own seed, and starts the
  // tick. False, with nothing running, when a picture cannot be made.
  bool StartAnimations(const std::vector<glow::Rect>& areas);
  // Takes the first area's animation to `size`, after the window has changed size.
  bool ResizeAnimation(glow::Size size);
  // Runs before each tick asks for a frame; false when the window has ended itself.
  virtual bool OnTick() { return true; }
  void OnFinalDestroy() override;

 private:
  struct Area {
    glow::Rect place;
    glow::FrameCycle cycle;
    Area(glow::Rect at, glow::AllocateFn allocate) : place(at), cycle(allocate) {}
  };

  void OnPaint();
  void OnTimer(UINT_PTR id);
  LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }

  glow::AllocateFn m_allocate;
  bool m_endsLoop = true;
  std::vector<std::unique_ptr<Area>> m_areas;
};

class CFullScreenWindow : public CSaverWindow {
 public:
  // How far the pointer may drift from where it was first seen before the saver ends, in pixels
  // either way: a table that shakes or an optical mouse's jitter does not end it.
  static constexpr int POINTER_TOLERANCE = 4;

  CFullScreenWindow();
  ~CFullScreenWindow() override;

  // Covers the virtual screen, topmost, with one canvas per monitor. False when it cannot.
  bool Start();

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  LRESULT OnSetCursor(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM lParam);
  LRESULT OnInput(WPARAM, LPARAM);
  void OnSysCommand(UINT id, LPARAM lParam);

  POINT m_origin{};  // the virtual screen's top left corner
  // Where the pointer was when the saver started (or, if that could not be read, at the first
  // move), in screen coordinates.
  std::optional<POINT> m_firstPointer;
};

class CPreviewWindow : public CSaverWindow {
 public:
  explicit CPreviewWindow(glow::AllocateFn allocate = glow::AllocateAligned);
  ~CPreviewWindow() override;

  // A child of `parent` covering its client area. False when it cannot be made.
  bool Start(HWND parent);

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  bool OnTick() override;
  LRESULT OnSize(WPARAM, LPARAM lParam);

  HWND m_parent = nullptr;
};

}  // namespace windows
