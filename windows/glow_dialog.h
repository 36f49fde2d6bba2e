// CGlowDialog: the main window, template 102. A modal dialog that hosts the frame
// cycle, draws the application icon when minimized and adds the About entry to its system menu.
#pragma once

#include "glow/frame_cycle.h"
#include "glow/memory.h"
#include "win32/dialog.h"

namespace windows {

class CGlowDialog : public win32::Dialog {
 public:
  // The timer that asks for a frame every product::FRAME_PERIOD_MS.
  static constexpr UINT_PTR FRAME_TIMER_ID = 0;

  explicit CGlowDialog(win32::Dialog* parent = nullptr,
                       glow::AllocateFn allocate = glow::AllocateAligned);
  ~CGlowDialog() override;

  // The animation, for tests that look at the canvas.
  glow::FrameCycle& Animation() { return m_frameCycle; }

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 protected:
  BOOL OnInitDialog() override;
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnTimer(UINT_PTR id);

 private:
  void AddAboutItem();
  void RunFrame();

  HICON m_hAppIcon;
  // True while the About box runs: a command that reaches this window meanwhile (the box's
  // modal loop still dispatches messages posted to it) opens no second box over the first.
  bool m_aboutOpen = false;
  // The frame image and the canvas, made at the client size in OnInitDialog.
  glow::FrameCycle m_frameCycle;
};

}  // namespace windows
