// One run of the game: everything it keeps from the start of the program to its end.
#pragma once

#include "assets/fastload.h"
#include "assets/result_pictures.h"
#include "game/results.h"
#include "game/take_back.h"
#include "opponent/levels.h"
#include "rules/state.h"
#include "screen/controls.h"
#include "screen/marks.h"
#include "screen/mouse.h"
#include "screen/title_menu.h"
#include "texts/texts.h"

namespace game {

// Constructed when the program starts (on the run's machine, whose mouse it reads) and destroyed when it
// ends, so two runs never share a board, an image or a flag.
struct Program {
  explicit Program(const screen::Controls& chosen = screen::Controls::classic(),
                   texts::Language language = texts::kDefaultLanguage,
                   opponent::Level level = opponent::Level::classic, int player_count = 1)
      : controls(chosen),
        texts(texts::of(language)),
        players(player_count),
        opponent(level),
        mouse(screen::start_mouse()) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const screen::Controls controls;  // how the player's input is read, chosen at the start
  const texts::Texts& texts;        // the language's words and menu keys, chosen at the start
  const int players;                // 1: against the computer; 2: two people in turn, red and yellow
  opponent::Opponent opponent;      // the computer's level, chosen at the start, and what it keeps
  rules::GameState state;           // the boards, landing rows, move number, flags and piece images
  screen::MouseState mouse;         // E1, E3, E4
  screen::MenuState menu;           // the menu's own, and the captured images the state points at
  assets::ResultPictures results;   // NY, NYT, DN
  assets::FastLoad files;           // the buffered file reader's FASTRESULT
  screen::Pieces pieces = screen::Pieces::plain;  // marked: the piece images get their marks once captured
  MoveHistory history;                            // the game's move pairs, for taking them back
  ResultObserver* outcomes = nullptr;  // told of each game's result against the computer, when kept
};

}  // namespace game
