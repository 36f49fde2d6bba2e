/*
 * Gives a test a uniquely named temporary folder and keeps lists of what it puts there, so that
 * the destructor can undo just that. Copy, Write and MakeFolder refuse when the folder could not
 * be made, and record a name once the item exists. The free functions at the end turn environment
 * values and Unix paths into wide strings.
 */
#include "tests/windows/scratch_folder.h"

#include <cstdlib>

#include "win32/kernel_handle.h"

namespace windows_test {

ScratchFolder::ScratchFolder(const std::wstring& label) {
  static int s_made = 0;
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // For the first object in process 42, label "copy" gives "quorvel copy 42-1"; the counter is
  // shared by all objects in the process.
  m_path = std::wstring(temp) + L"quorvel " + label + L" " +
           std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++s_made);
  if (!m_path.empty() && (m_path.back() == L'\\' || m_path.back() == L'/')) {
    m_path.pop_back();
  }
  m_made = ::CreateDirectoryW(m_path.c_str(), nullptr) != FALSE;
}

ScratchFolder::~ScratchFolder() {
  for (const std::wstring& file : m_files) {
    ::DeleteFileW(PathOf(file).c_str());
  }
  // Newest first, since RemoveDirectoryW takes only empty folders: "a\b", made after "a", must go
  // before it.
  for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
    ::RemoveDirectoryW(PathOf(*folder).c_str());
  }
  if (m_made) {
    ::RemoveDirectoryW(m_path.c_str());
  }
}

bool ScratchFolder::Copy(const std::wstring& source, const std::wstring& name) {
  if (!m_made || !::CopyFileW(source.c_str(), PathOf(name).c_str(), TRUE)) {
    return false;
  }
  m_files.push_back(name);
  return true;
}

bool ScratchFolder::Write(const std::wstring& name, const std::string& bytes) {
  if (!m_made) {
    return false;
  }
  const win32::KernelHandle file(::CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    return false;
  }
  // Recorded before the write, so a file left short by a failed write is still deleted.
  m_files.push_back(name);
  DWORD written = 0;
  return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) != FALSE &&
         written == bytes.size();
}

bool ScratchFolder::MakeFolder(const std::wstring& name) {
  if (!m_made || !::CreateDirectoryW(PathOf(name).c_str(), nullptr)) {
    return false;
  }
  m_folders.push_back(name);
  return true;
}

std::wstring PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return WindowsPath(value != nullptr ? value : "");
}

std::wstring WindowsPath(const char* unixPath) {
  std::wstring path;
  for (const char* c = unixPath; *c != '\0'; ++c) {
    // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9
    // becomes 0x00E9.
    path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  }
  if (!path.empty() && path[0] == L'\\') {
    path = L"Z:" + path;  // Wine's drive for the Unix root
  }
  return path;
}

std::wstring FromEnvironment(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  // On success the length excludes the terminator; for too small a buffer it is the size needed,
  // so values over 1023 characters come back empty.
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

}  // namespace windows_test
