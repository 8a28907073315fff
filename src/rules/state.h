// The game's state: the boards, the landing rows, the move number, the last-move columns, the flags and the
// piece images. One run's game keeps one of these for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace rules {

constexpr int SZEL = 7;   // columns, 1..7 from the left
constexpr int HOSSZ = 8;  // rows, 1..8 from the top

// One side's pieces, [column 1..7][row 1..8], 1 where the side has a piece; index 0 is never used.
using TABLA = std::array<std::array<std::uint8_t, HOSSZ + 1>, SZEL + 1>;
// Per column the landing row: 8 for an empty column, 0 for a full one; index 0 is never used.
using LandingRows = std::array<std::int8_t, SZEL + 1>;

struct GameState {
  TABLA GEP{};                 // the computer's pieces
  TABLA JATEKOS{};             // the player's pieces
  LandingRows LEGFELSO{};      // the landing rows
  std::int16_t LEPES = 1;      // the move number, counting move pairs from 1
  std::string S;               // the move number as last drawn, to erase it
  bool KI = false;             // leave: Esc in a game, quit in the menu
  bool KEZDO = true;           // true until the menu has captured the piece images
  std::int16_t JATLEPETT = 1;  // column of the player's last drop; never reset between games
  std::int16_t GEPLEPETT = 0;  // column of the computer's last drop

  // The piece images, captured once from the menu picture; the demo exchanges P and N.
  platform::Image* P = nullptr;  // the player's piece
  platform::Image* N = nullptr;  // the computer's piece
  platform::Image* M = nullptr;  // an empty cell
  platform::Image* K1 = nullptr;

  // True while the demo has exchanged the two sides; only the trace reads it, to name the side that drops.
  bool sides_exchanged = false;
};

}  // namespace rules
