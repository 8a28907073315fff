#include "screen/graphics_startup.h"

#include <string>

#include "host/console.h"
#include "host/exit.h"
#include "platform/crt.h"
#include "platform/graphics.h"

namespace screen {
namespace {

int detect_for_driver() {
  return TESTDETECT();
}

void explain(const char* what) {
  host::write_err(std::string("amoba: ") + what + ": " + platform::graph_error_reason() +
                  "\namoba: without a display, run a scripted game with --headless --script "
                  "FILE (see --help)\n");
}

}  // namespace

std::int16_t TESTDETECT() {
  return 1;
}

void INIT256() {
  const int TESTDRIVER = platform::INSTALLUSERDRIVER("vga256", detect_for_driver);
  static_cast<void>(TESTDRIVER);
  if (platform::GRAPHRESULT() != platform::GROK) {
    // The screen is still in text mode: the line goes to the standard output.
    platform::WRITELN("Error installing TestDriver");
    explain("no display");
    host::halt(host::exit_code::kNoDisplay);
  }
  int DRIVER = platform::DETECT;
  int MODE = 0;
  platform::INITGRAPH(DRIVER, MODE, "");
  const int ERRCODE = platform::GRAPHRESULT();
  if (ERRCODE != platform::GROK) {
    // Every later step draws on the 320 x 200 screen; without it there is nothing to run.
    explain("cannot enter the 320 x 200 x 256 graphics mode");
    host::halt(host::exit_code::kNoDisplay);
  }
  platform::CLEARDEVICE();
}

}  // namespace screen
