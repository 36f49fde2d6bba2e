// A folder of the test's own under the temporary folder, with copies of programs and satellites
// in it under the names a test gives them; it goes, with what it holds, when the object goes.
#pragma once

#include <string>
#include <vector>

#include "win32/windows_api.h"

namespace windows_test {

class ScratchFolder {
 public:
  // `label` goes into the folder's name, with the process id and a counter.
  explicit ScratchFolder(const std::wstring& label);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return m_made; }
  // The full path of `name` in the folder.
  std::wstring PathOf(const std::wstring& name) const { return m_path + L"\\" + name; }

  // Copies `source` into the folder as `name`; false when the copy failed.
  bool Copy(const std::wstring& source, const std::wstring& name);
  // Writes `bytes` into the folder as `name`; false when that failed.
  bool Write(const std::wstring& name, const std::string& bytes);
  // Makes an empty folder `name` inside.
  bool MakeFolder(const std::wstring& name);

 private:
  std::wstring m_path;
  bool m_made = false;
  std::vector<std::wstring> m_files;
  std::vector<std::wstring> m_folders;
};

// A Unix path as Wine's drive Z: sees it.
std::wstring WindowsPath(const char* unixPath);

// The path in the environment variable `name`, as WindowsPath gives it; empty when the variable
// is not set.
std::wstring PathFromEnvironment(const char* name);

// The folder the build puts the satellites in.
inline std::wstring SatelliteDir() {
  return WindowsPath(QUORVEL_TEST_SATELLITE_DIR);
}

// The folder of the test satellites with a part missing: partial_<VARIANT>.dll
// (tests/windows/satellites).
inline std::wstring PartialSatellite(const std::wstring& variant) {
  return WindowsPath(QUORVEL_TEST_PARTIAL_SATELLITE_DIR) + L"\\partial_" + variant + L".dll";
}

// Another program, not a satellite, that every system has.
inline std::wstring AnotherProgram() {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\notepad.exe";
}

// The value of the environment variable `name`, empty when it is not set.
std::wstring FromEnvironment(const wchar_t* name);

}  // namespace windows_test
