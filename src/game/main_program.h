// The main program: start-up, the loop of menu and games, and the shutdown with the farewell line.
#pragma once

#include <string>

#include "game/program.h"

namespace game {

// The language's farewell line, in code page 437.
std::string farewell_line(const texts::Texts& words = texts::hungarian());

// One game from the board reset to its end (a win, a draw, or Esc).
void play_game(Program& p);

// The text screen with the language's farewell line; the program then ends with exit code 0.
void shutdown(const texts::Texts& words = texts::hungarian());

// Runs the whole program on the run's machine: the program's state is made at its start and gone at its
// end. Returns the exit code. A quit request from the backend ends it through the shutdown; a fatal stop
// ends it with its own code. Every way out is traced as `exit` and told to the backend. A stalled script
// (platform::Stall) is left to the caller.
int run_program();
// The same with the controls and the language chosen on the command line.
int run_program(const screen::Controls& controls, texts::Language language = texts::kDefaultLanguage);
// The same with the program's state made by the caller (on the run's machine), which may look at it while
// the program runs.
int run_program(Program& program);

}  // namespace game
