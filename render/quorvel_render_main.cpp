// quorvel-render: renders the frames the Quorvel window would show and writes them as PNG.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/standard_streams.h"
#include "render/interrupt_watch.h"
#include "render/render_command.h"

int main(int argc, char** argv) {
  if (!cli::OpenClosedStandardStreams()) {
    return render::EXIT_STATUS_FAILURE;
  }
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  render::CommandEnvironment environment;
  environment.progress =
      ::isatty(STDERR_FILENO) ? render::ProgressMode::Shown : render::ProgressMode::Hidden;
  environment.stopRequested = render::InterruptWatch::Requested;
  environment.commitStarted = render::InterruptWatch::HoldOff;

  render::InterruptWatch interrupts;
  const int status = render::RunRenderCommand(arguments, std::cout, std::cerr, environment);
  // Dying by the signal, after the temporary files are gone, tells the shell what happened; a
  // run that had begun to put its files in place completed, and says so by its status.
  std::cout.flush();
  interrupts.RaiseCaughtSignal();
  return status;
}
