// A move-only owner for one kernel object handle (process, thread, event, file), closed with
// CloseHandle.
#pragma once

#include "glow/unique_handle.h"
#include "win32/windows_api.h"

namespace win32 {

struct KernelHandleTraits {
  using Handle = HANDLE;
  static constexpr HANDLE EMPTY = nullptr;
  static void Release(HANDLE handle) noexcept { ::CloseHandle(handle); }
};

using KernelHandle = glow::UniqueHandle<KernelHandleTraits>;

}  // namespace win32
