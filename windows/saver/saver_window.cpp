#include "windows/saver/saver_window.h"

#include <cstdlib>

#include "product/product.h"
#include "win32/gdi.h"
#include "windows/client_area_target.h"

namespace windows {

namespace {

// The tick's timer, one per window.
constexpr UINT_PTR SAVER_TIMER_ID = 1;

glow::Rect ClientRectOf(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return {client.left, client.top, client.right, client.bottom};
}

}  // namespace

// CSaverWindow

CSaverWindow::CSaverWindow(glow::AllocateFn allocate) : m_allocate(allocate) {}

CSaverWindow::~CSaverWindow() = default;

const win32::MessageMap& CSaverWindow::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnWmPaint<&CSaverWindow::OnPaint>(),
      win32::OnWmTimer<&CSaverWindow::OnTimer>(),
      win32::OnMessage<WM_ERASEBKGND, &CSaverWindow::OnEraseBackground>(),
  };
  static const win32::MessageMap map{&win32::Window::ThisMessageMap(), entries};
  return map;
}

bool CSaverWindow::StartAnimations(const std::vector<glow::Rect>& areas) {
  m_areas.clear();
  const std::uint32_t seed = glow::SeedFromClock();
  for (const glow::Rect& place : areas) {
    auto area = std::make_unique<Area>(place, m_allocate);
    // Each area its own seed, so that two monitors do not show one animation twice.
    if (!area->cycle.Initialise(place.GetSize(),
                                seed + static_cast<std::uint32_t>(m_areas.size()))) {
      m_areas.clear();
      return false;
    }
    m_areas.push_back(std::move(area));
  }
  return ::SetTimer(Handle(), SAVER_TIMER_ID, product::FRAME_PERIOD_MS, nullptr) != 0;
}

bool CSaverWindow::ResizeAnimation(glow::Size size) {
  if (m_areas.empty() || size.IsEmpty()) {
    return true;
  }
  // The picture goes onto the new canvas centred and the animation carries on; when the new
  // surfaces cannot be had it goes on at the old size.
  Area& area = *m_areas.front();
  if (!area.cycle.Resize(size)) {
    return false;
  }
  area.place = glow::Rect::FromSize(size);
  return true;
}

void CSaverWindow::OnPaint() {
  win32::PaintDc dc(Handle());
  for (const std::unique_ptr<Area>& area : m_areas) {
    AreaTarget target(dc.Handle(), area->place);
    area->cycle.RunFrame(target);
  }
}

void CSaverWindow::OnTimer(UINT_PTR) {
  if (OnTick()) {
    ::InvalidateRect(Handle(), nullptr, FALSE);
  }
}

void CSaverWindow::OnFinalDestroy() {
  if (m_endsLoop) {
    ::PostQuitMessage(0);
  }
}

// CFullScreenWindow

CFullScreenWindow::CFullScreenWindow() = default;

CFullScreenWindow::~CFullScreenWindow() = default;

const win32::MessageMap& CFullScreenWindow::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnMessage<WM_SETCURSOR, &CFullScreenWindow::OnSetCursor>(),
      win32::OnMessage<WM_MOUSEMOVE, &CFullScreenWindow::OnMouseMove>(),
      win32::OnMessage<WM_KEYDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnMessage<WM_SYSKEYDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnMessage<WM_LBUTTONDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnMessage<WM_RBUTTONDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnMessage<WM_MBUTTONDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnMessage<WM_XBUTTONDOWN, &CFullScreenWindow::OnInput>(),
      win32::OnWmSysCommand<&CFullScreenWindow::OnSysCommand>(),
  };
  static const win32::MessageMap map{&CSaverWindow::ThisMessageMap(), entries};
  return map;
}

bool CFullScreenWindow::Start() {
  const RECT screen{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  m_origin = {screen.left, screen.top};

  // One canvas per monitor, in the window's client coordinates.
  std::vector<glow::Rect> monitors;
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT place, LPARAM data) -> BOOL {
        auto& found = *reinterpret_cast<std::vector<glow::Rect>*>(data);
        found.push_back({place->left, place->top, place->right, place->bottom});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    monitors.push_back({screen.left, screen.top, screen.right, screen.bottom});
  }
  for (glow::Rect& monitor : monitors) {
    monitor = monitor.Offset(-m_origin.x, -m_origin.y);
  }

  if (!Create(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP, screen, nullptr) ||
      !StartAnimations(monitors)) {
    Destroy();
    return false;
  }
  // Where the pointer is now is where it was first seen: moves are measured from here.
  POINT pointer{};
  if (::GetCursorPos(&pointer)) {
    m_firstPointer = pointer;
  }
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  return true;
}

LRESULT CFullScreenWindow::OnSetCursor(WPARAM, LPARAM) {
  ::SetCursor(nullptr);  // the pointer is hidden while the saver runs
  return TRUE;
}

LRESULT CFullScreenWindow::OnMouseMove(WPARAM, LPARAM lParam) {
  const POINT at{m_origin.x + static_cast<short>(LOWORD(lParam)),
                 m_origin.y + static_cast<short>(HIWORD(lParam))};
  if (!m_firstPointer) {
    m_firstPointer = at;
  } else if (std::abs(at.x - m_firstPointer->x) > POINTER_TOLERANCE ||
             std::abs(at.y - m_firstPointer->y) > POINTER_TOLERANCE) {
    Destroy();
  }
  return 0;
}

LRESULT CFullScreenWindow::OnInput(WPARAM, LPARAM) {
  Destroy();
  return 0;
}

void CFullScreenWindow::OnSysCommand(UINT id, LPARAM) {
  // The system would start the screen saver again while it runs: it already does.
  if ((id & 0xFFF0) != SC_SCREENSAVE) {
    Default();
  }
}

// CPreviewWindow

CPreviewWindow::CPreviewWindow(glow::AllocateFn allocate) : CSaverWindow(allocate) {}

CPreviewWindow::~CPreviewWindow() = default;

const win32::MessageMap& CPreviewWindow::ThisMessageMap() {
  static constexpr win32::MessageEntry entries[] = {
      win32::OnMessage<WM_SIZE, &CPreviewWindow::OnSize>(),
  };
  static const win32::MessageMap map{&CSaverWindow::ThisMessageMap(), entries};
  return map;
}

bool CPreviewWindow::Start(HWND parent) {
  m_parent = parent;
  RECT client{};
  if (!::GetClientRect(parent, &client) ||
      !Create(WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, parent) ||
      !StartAnimations({ClientRectOf(Handle())})) {
    Destroy();
    return false;
  }
  return true;
}

bool CPreviewWindow::OnTick() {
  // The settings window may go without destroying its children first (its process ends).
  if (!::IsWindow(m_parent)) {
    Destroy();
    return false;
  }
  // Another process's window tells its children nothing when it changes size: look each tick.
  RECT parent{};
  ::GetClientRect(m_parent, &parent);
  const glow::Rect own = ClientRectOf(Handle());
  if (own.Width() != parent.right || own.Height() != parent.bottom) {
    ::SetWindowPos(Handle(), nullptr, 0, 0, parent.right, parent.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

LRESULT CPreviewWindow::OnSize(WPARAM, LPARAM lParam) {
  ResizeAnimation({static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))});
  return 0;
}

}  // namespace windows
