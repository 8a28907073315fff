// The ways the program ends from deep inside: they unwind to the main program (ProgramExit, QuitRequest),
// which returns the game's exit code, or past it to the run (the others), which ends the run.
#pragma once

#include <string>

namespace host {

// The program ends with this exit code; what had to be said has been said.
struct ProgramExit {
  int code = 0;
};

// The user asked the backend to quit (the window was closed, an interrupt signal): the main program runs
// its shutdown with the farewell line.
struct QuitRequest {};

// A scripted run ran out of input while the program waited for it.
struct Stall {};

// A file the run was asked to write (a snapshot) could not be written: the run ends with exit_code::kOutput
// after saying `message` on standard error.
struct OutputFailed {
  std::string message;
};

// A stop signal came (stop_signal.h): the run ends at once, its outputs finished, with 128 + the signal.
struct Stopped {
  int signal = 0;
};

[[noreturn]] inline void halt(int code) {
  throw ProgramExit{code};
}

// Exit codes of the port beyond those of the game (0 quit, 1 no display, 2 and 100 result pictures).
namespace exit_code {
constexpr int kOk = 0;
constexpr int kNoDisplay = 1;
constexpr int kDataFile = 3;      // a palette or picture file could not be read
constexpr int kUsage = 64;        // a bad command line
constexpr int kDamaged = 65;      // a file the program keeps (the tally) is damaged, and left as it is
constexpr int kInternal = 70;     // a fault of the program itself, said in one line
constexpr int kOutput = 74;       // a file the run was asked to write could not be written
constexpr int kStall = 124;       // a headless script ran out while the program waited for input
constexpr int kSignalBase = 128;  // plus the stop signal that ended the run
}  // namespace exit_code

}  // namespace host
