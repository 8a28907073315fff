// The main program: start-up, the loop of menu and games, and the shutdown with the farewell line.
#pragma once

#include <optional>
#include <string>

#include "game/program.h"
#include "screen/controls.h"

namespace game {

// The language's farewell line, in code page 437.
std::string farewell_line(const texts::Texts& words = texts::hungarian());

// The computer's move (GEPLEPVGA), and its drop said.
void computer_moves(Program& p);

// One game from the board reset to its end (a win, a draw, or Esc).
void play_game(Program& p);

// One game of two people on one screen, red (the player's slot) beginning, to its end (a win, a draw, or
// Esc). The computer makes no move and draws no random number.
void play_two_player_game(Program& p);

// The text screen with the language's farewell line; the program then ends with exit code 0.
void shutdown(const texts::Texts& words = texts::hungarian());

// Runs the whole program on the run's machine and returns its exit code: 0 after the shutdown (the menu's
// quit, or a request to quit from the backend, which runs the shutdown too), or a fatal stop's own code
// (host::ProgramExit). The program's state is made in `program` when the program starts (making it
// reads the mouse, which may already see the request to quit) and stays there for the caller to look at
// and to destroy. A stop signal, a stalled script and an output that cannot be written are left to the
// caller, as is telling the backend that the program ended.
// The program speaks the language's texts and takes its menu keys.
// With marked pieces the piece images carry their marks from the first menu on (screen/marks.h). The
// computer plays at `level` (the classic move unless another is asked for).
// With `players` 2 every game is one of two people on one screen.
// `results`, when given, is told of each game's result against the computer.
int play_program(std::optional<Program>& program, const screen::Controls& controls,
                 texts::Language language = texts::kDefaultLanguage,
                 screen::Pieces pieces = screen::Pieces::plain,
                 opponent::Level level = opponent::Level::classic, int players = 1,
                 ResultObserver* results = nullptr);

}  // namespace game
