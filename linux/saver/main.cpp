// quorvel-saver: the glow as an XScreenSaver hack, drawn with XCB, and as a live wallpaper and
// screen saver on Wayland through the layer shell. The bootstrap here picks the back end.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "cli/standard_streams.h"
#include "linux/saver/back_end_choice.h"
#include "linux/saver/saver_error.h"
#include "linux/saver/saver_loop.h"
#include "linux/saver/saver_options.h"
#include "linux/saver/wayland_saver.h"

namespace {

// The program name may be printed with %s because PROGRAM_NAME views a whole string literal, which
// ends in NUL.
int Fail(const char* message, int status) {
  std::fprintf(stderr, "%s: %s\n", saver::PROGRAM_NAME.data(), message);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything else is opened: a new descriptor takes the lowest free number, so with
  // stderr closed a display socket could become descriptor 2 and receive error text.
  if (!cli::OpenClosedStandardStreams()) {
    return EXIT_FAILURE;
  }
  saver::LetEndingSignalsEndTheProcess();
  try {
    // argc may be 0; skipping a name that is not there would make the range end before it begins.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const saver::SaverCommand command = saver::ParseCommandLine(arguments);
    switch (command.action) {
      case cli::Answer::ShowHelp:
        // A failed write of the answer becomes a failing exit status.
        return cli::WriteStandardOutput(saver::PROGRAM_NAME, saver::UsageText()) ? EXIT_SUCCESS
                                                                                 : EXIT_FAILURE;
      case cli::Answer::ShowVersion:
        return cli::WriteStandardOutput(saver::PROGRAM_NAME, saver::VersionText()) ? EXIT_SUCCESS
                                                                                   : EXIT_FAILURE;
      case cli::Answer::Run:
        switch (saver::ChooseBackEnd(command.options, saver::BackEndEnvironment::FromProcess())) {
          case saver::BackEnd::X11:
            return saver::RunSaver(command.options);
          case saver::BackEnd::Wayland:
            return saver::RunWaylandSaver(command.options);
        }
        // Reached only by a value outside the enumeration, since both back ends return above.
        return EXIT_FAILURE;
    }
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "%s\n", cli::RefusalLine(saver::PROGRAM_NAME, error.what()).c_str());
    return 2;
  } catch (const saver::SaverUnavailable& error) {
    // Has to be caught before SaverError, its base class, or status 69 would turn into 1.
    return Fail(error.what(), saver::UNAVAILABLE_STATUS);
  } catch (const saver::SaverError& error) {
    return Fail(error.what(), EXIT_FAILURE);
  } catch (const std::bad_alloc&) {
    // A fixed text, since the wording of what() is left to the standard library.
    return Fail("out of memory", EXIT_FAILURE);
  } catch (const std::exception& error) {
    return Fail(error.what(), EXIT_FAILURE);
  }
  return EXIT_FAILURE;
}
