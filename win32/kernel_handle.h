// A move-only owner for one kernel object handle (process, thread, event, file), closed with
// CloseHandle.
#pragma once

#include <utility>

#include "win32/windows_api.h"

namespace win32 {

class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE handle) : m_handle(handle) {}
  KernelHandle(KernelHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  KernelHandle& operator=(KernelHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  ~KernelHandle() { Reset(); }

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  void Reset() noexcept {
    if (m_handle != nullptr) {
      ::CloseHandle(m_handle);
      m_handle = nullptr;
    }
  }

 private:
  HANDLE m_handle = nullptr;
};

}  // namespace win32
