#include "render/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "render/render_error.h"

namespace render {

bool NamesStandardOutput(const std::filesystem::path& path) {
  return path.native() == "-";
}

OutputFile::OutputFile(std::filesystem::path target, std::FILE* standardOutput)
    : m_target(std::move(target)) {
  if (NamesStandardOutput(m_target)) {
    m_standardOutput = standardOutput;
  } else {
    m_file.emplace(m_target);
  }
}

std::FILE* OutputFile::Stream() const {
  return m_file ? m_file->Stream() : m_standardOutput;
}

void OutputFile::Commit() {
  if (m_file) {
    m_file->Commit();
    return;
  }
  if (std::fflush(m_standardOutput) != 0 || std::ferror(m_standardOutput) != 0) {
    throw RenderError(std::string("cannot write to standard output: ") +
                      std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace render
