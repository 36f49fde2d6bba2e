/*
 * Drives an animation from window messages: a timer tick only invalidates the client area, and the
 * paint that follows validates it and then draws one frame through a separate client DC.
 * Initialisation prepares the frame cycle before it starts the timer. An added system menu entry
 * opens a modal box, and a flag keeps a second one from opening over it.
 */
#include "windows/glow_dialog.h"

#include <string>

#include "product/product.h"
#include "win32/app_context.h"
#include "win32/gdi.h"
#include "win32/resource_error.h"
#include "win32/strings.h"
#include "windows/about_dialog.h"
#include "windows/client_area_target.h"
#include "windows/resource_ids.h"

namespace windows {

CGlowDialog::CGlowDialog(win32::Dialog* parent, glow::AllocateFn allocate)
    : win32::Dialog(IDD_MAIN, parent),
      // Icons loaded this way are shared: the handle is never destroyed.
      m_hAppIcon(::LoadIconW(win32::ResourceModule(), MAKEINTRESOURCEW(IDI_APP))),
      m_frameCycle(allocate) {}

CGlowDialog::~CGlowDialog() = default;

const win32::MessageMap& CGlowDialog::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnWmSysCommand<&CGlowDialog::OnSysCommand>(),
      win32::OnWmPaint<&CGlowDialog::OnPaint>(),
      win32::OnWmQueryDragIcon<&CGlowDialog::OnQueryDragIcon>(),
      win32::OnWmTimer<&CGlowDialog::OnTimer>(),
  };
  static const win32::MessageMap map{&win32::Dialog::ThisMessageMap(), entries};
  return map;
}

BOOL CGlowDialog::OnInitDialog() {
  win32::Dialog::OnInitDialog();
  AddAboutItem();
  ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hAppIcon));
  ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hAppIcon));

  // The frame cycle: canvas and frame image at the client size, then the 100 ms tick.
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const glow::Size size{client.right - client.left, client.bottom - client.top};
  // A failure throws before the timer is set, so no ticks are requested for a canvas that was not
  // made.
  if (!m_frameCycle.Initialise(size, glow::SeedFromClock())) {
    throw win32::ResourceError();
  }
  ::SetTimer(Handle(), FRAME_TIMER_ID, product::FRAME_PERIOD_MS, nullptr);
  return TRUE;
}

void CGlowDialog::AddAboutItem() {
  // FALSE returns this window's own copy of the menu, so the added items do not show up in other
  // windows.
  const HMENU systemMenu = ::GetSystemMenu(Handle(), FALSE);
  if (systemMenu == nullptr) {
    return;
  }
  const std::wstring text = win32::LoadResourceString(IDS_ABOUT_ITEM);
  if (text.empty()) {
    return;
  }
  ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(systemMenu, MF_STRING, ID_SYSCMD_ABOUT, text.c_str());
}

void CGlowDialog::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of the id itself, so they are masked off before comparing:
  // 0xF012 becomes 0xF010.
  if ((id & 0xFFF0) == ID_SYSCMD_ABOUT) {
    if (m_aboutOpen) {
      return;
    }
    m_aboutOpen = true;
    // Clears the flag on every way out, an exception included. Being declared before the box, it
    // is destroyed after it.
    const struct Closed {
      bool& open;
      ~Closed() { open = false; }
    } closed{m_aboutOpen};
    CAboutDialog about;
    about.DoModal();
  } else {
    win32::Dialog::OnSysCommand(id, lParam);
  }
}

void CGlowDialog::OnPaint() {
  if (::IsIconic(Handle())) {
    win32::PaintDc dc(Handle());
    ::SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Handle()), 0);
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // Adding one rounds a half pixel up: a client width of 35 and a 32-pixel icon give (35 - 32 +
    // 1) / 2 = 2.
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    ::DrawIcon(dc.Handle(), x, y, m_hAppIcon);
  } else {
    win32::Dialog::OnPaint();
  }
  // By now the paint DC is closed, so the frame is not clipped to the update region.
  RunFrame();
}

HCURSOR CGlowDialog::OnQueryDragIcon() {
  return static_cast<HCURSOR>(m_hAppIcon);
}

// Ticks that come before the next paint merge into one update region and yield a single frame.
void CGlowDialog::OnTimer(UINT_PTR) {
  ::InvalidateRect(Handle(), nullptr, FALSE);
  Default();
}

void CGlowDialog::RunFrame() {
  win32::ClientDc dc(Handle());
  ClientAreaTarget target(Handle(), dc.Handle());
  m_frameCycle.RunFrame(target);
}

}  // namespace windows
