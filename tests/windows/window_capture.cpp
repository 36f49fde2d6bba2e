/*
 * Takes pictures of windows or of the screen through GDI, compares them pixel by pixel and stores
 * them as PNG through WIC. ClientArea and Screen differ only in the device context and offset they
 * pass to Read, which does the copying. A ResourceError on the way becomes an empty picture, so
 * callers test IsEmpty instead of catching.
 */
#include "tests/windows/window_capture.h"

#include <objbase.h>
#include <wincodec.h>

#include "win32/gdi.h"

namespace capture {

namespace {

// Copies `width` × `height` pixels at (x, y) of `source` into a fresh top-down DIB.
Picture Read(HDC source, int x, int y, int width, int height) {
  Picture picture;
  if (width <= 0 || height <= 0) {
    return picture;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, matching the row order of Picture.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win32::Bitmap bitmap(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  win32::MemoryDc memory(source);
  {
    win32::Selection selected(memory.Handle(), bitmap.Get());
    ::BitBlt(memory.Handle(), 0, 0, width, height, source, x, y, SRCCOPY);
    ::GdiFlush();
    // GDI may batch drawing calls, so the flush above has to finish the blit before the bits are
    // read directly. Rows of 32-bit pixels need no padding, so the whole block can be copied in
    // one go.
    const auto* words = static_cast<const std::uint32_t*>(bits);
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(words, words + static_cast<std::size_t>(width) * height);
  }
  for (std::uint32_t& pixel : picture.pixels) {
    // The top byte of a BI_RGB pixel carries no colour; clearing it keeps it from counting as a
    // difference.
    pixel &= 0x00FFFFFFu;
  }
  return picture;
}

// Releases a COM interface at the end of a scope.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (m_pointer != nullptr) {
      m_pointer->Release();
    }
  }
  // Meant for one call on a still empty pointer: the address is handed out without releasing
  // anything already held.
  Interface** Out() { return &m_pointer; }
  Interface* operator->() const { return m_pointer; }
  Interface* Get() const { return m_pointer; }

 private:
  Interface* m_pointer = nullptr;
};

}  // namespace

Picture ClientArea(HWND window) {
  try {
    win32::WindowDc dc(window);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    // A window DC starts at the corner of the frame, not of the client area. With the frame at
    // (100, 100) and the client origin at (108, 131) on screen, reading starts at (8, 31). A
    // client rectangle starts at zero, so right and bottom are its width and height.
    return Read(dc.Handle(), origin.x - frame.left, origin.y - frame.top, client.right,
                client.bottom);
  } catch (const win32::ResourceError&) {
    return {};
  }
}

Picture Screen(const RECT& area) {
  try {
    win32::ClientDc dc(nullptr);
    return Read(dc.Handle(), area.left, area.top, area.right - area.left, area.bottom - area.top);
  } catch (const win32::ResourceError&) {
    return {};
  }
}

std::size_t CountDifferences(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) {
    // Pictures of different sizes count as wholly different: 2 × 2 against 3 × 1 gives 4, the
    // larger pixel count.
    return a.pixels.size() > b.pixels.size() ? a.pixels.size() : b.pixels.size();
  }
  std::size_t differences = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    differences += a.pixels[i] != b.pixels[i] ? 1 : 0;
  }
  return differences;
}

bool ClientAreaChanges(HWND window, DWORD ms) {
  const Picture before = ClientArea(window);
  ::Sleep(ms);
  const Picture after = ClientArea(window);
  // A failed first read gives false, so it is not taken for movement.
  return !before.IsEmpty() && CountDifferences(before, after) > 0;
}

std::wstring SavePng(const Picture& picture, const std::wstring& path) {
  const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Declared ahead of the COM pointers so that it is destroyed after them: the interfaces must be
  // released before COM is shut down. S_FALSE, for a thread already initialised, counts as success
  // and needs its own CoUninitialize, while a failed call must not be balanced.
  struct Uninitialise {
    bool needed;
    ~Uninitialise() {
      if (needed) {
        ::CoUninitialize();
      }
    }
  } uninitialise{SUCCEEDED(initialised)};

  std::wstring error;
  const auto failed = [&error](HRESULT result, const wchar_t* step) {
    if (FAILED(result)) {
      error = std::wstring(step) + L" failed";
      return true;
    }
    return false;
  };
  ComPtr<IWICImagingFactory> factory;
  if (failed(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
             L"creating the imaging factory")) {
    return error;
  }
  ComPtr<IWICBitmap> bitmap;
  // Bytes per row, four to a pixel: a width of 640 gives 2560.
  const UINT stride = static_cast<UINT>(picture.width) * 4;
  if (failed(factory->CreateBitmapFromMemory(
                 static_cast<UINT>(picture.width), static_cast<UINT>(picture.height),
                 GUID_WICPixelFormat32bppBGR, stride, stride * static_cast<UINT>(picture.height),
                 reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(picture.pixels.data())),
                 bitmap.Out()),
             L"wrapping the pixels")) {
    return error;
  }
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The order is the one WIC demands: stream, encoder, frame, pixels, then the frame's commit
  // before the encoder's. The first failing step sets the error text and short-circuits the rest.
  if (failed(factory->CreateStream(stream.Out()), L"creating the stream") ||
      failed(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), L"opening the file") ||
      failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()),
             L"creating the PNG encoder") ||
      failed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), L"starting the PNG") ||
      failed(encoder->CreateNewFrame(frame.Out(), nullptr), L"adding the frame") ||
      failed(frame->Initialize(nullptr), L"starting the frame") ||
      failed(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)),
             L"sizing the frame") ||
      failed(frame->SetPixelFormat(&format), L"choosing the pixel format") ||
      failed(frame->WriteSource(bitmap.Get(), nullptr), L"writing the pixels") ||
      failed(frame->Commit(), L"finishing the frame") ||
      failed(encoder->Commit(), L"finishing the PNG")) {
    return error;
  }
  return {};
}

}  // namespace capture
