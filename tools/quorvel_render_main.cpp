// quorvel-render: renders the frames the Quorvel window would show and writes them as PNG.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "tools/render_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const render::ProgressMode progress =
      ::isatty(STDERR_FILENO) ? render::ProgressMode::Shown : render::ProgressMode::Hidden;
  return render::RunRenderCommand(arguments, std::cout, std::cerr, progress);
}
