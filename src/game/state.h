// The game's state: global and alive for the whole run, as the game's procedures expect.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace game {

constexpr int SZEL = 7;   // columns, 1..7 from the left
constexpr int HOSSZ = 8;  // rows, 1..8 from the top

// One side's pieces, [column 1..7][row 1..8], 1 where the side has a piece; index 0 is never used.
using TABLA = std::array<std::array<std::uint8_t, HOSSZ + 1>, SZEL + 1>;

inline TABLA GEP{};      // the computer's pieces
inline TABLA JATEKOS{};  // the player's pieces
// Per column the landing row: 8 for an empty column, 0 for a full one; index 0 is never used.
inline std::array<std::int8_t, SZEL + 1> LEGFELSO{};
inline std::int16_t LEPES = 1;      // the move number, counting move pairs from 1
inline std::string S;               // the move number as last drawn, to erase it
inline bool KI = false;             // leave: Esc in a game, quit in the menu
inline bool KEZDO = true;           // true until the menu has captured the piece images
inline std::int16_t JATLEPETT = 1;  // column of the player's last drop; never reset between games
inline std::int16_t GEPLEPETT = 0;  // column of the computer's last drop

// The piece images, captured once from the menu picture and never freed; the demo exchanges P and N.
inline platform::Image* P = nullptr;  // the player's piece
inline platform::Image* N = nullptr;  // the computer's piece
inline platform::Image* M = nullptr;  // an empty cell
inline platform::Image* K1 = nullptr;

// True while the demo has exchanged the two sides; only the trace reads it, to name the side that drops.
inline bool sides_exchanged = false;

// Screen geometry of the board: the top-left corner of a piece in column c, row r, and of the marker.
constexpr int column_x(int c) {
  return 18 * (c - 1) + 11;
}
constexpr int row_y(int r) {
  return 20 * r + 15;
}
constexpr int kMarkerY = 13;

// Puts every global back to its value at program start (the images are dropped, not freed).
void reset_program_state();

}  // namespace game
