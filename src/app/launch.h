// The program: the command line, the data directory, the choice of the backend, then one run (run::Run).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/backend.h"

namespace app {

// Makes the backend of a window run from the command line's settings.
using WindowBackendMaker = std::function<std::unique_ptr<platform::Backend>(const Options&)>;

// The window run's backend of this build: the window, or, in a build without one, a backend with no display.
std::unique_ptr<platform::Backend> make_window_backend(const Options& options);

// The whole program on its command line (argument 0 is the program): its exit code. A window run takes its
// backend from `make_window`; a headless run the headless backend on its script. A closed standard stream is
// opened on /dev/null first, so that no output takes its descriptor; a write to standard output that fails
// (--help, the text screen's lines, the farewell) makes a program that would end with 0 end with 74.
int launch(const std::vector<std::string>& args, const WindowBackendMaker& make_window = make_window_backend);

}  // namespace app
