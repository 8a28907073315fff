#include "rules/board.h"

#include <cstdint>
#include <span>

#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "rules/state.h"

namespace rules {
namespace {

// What one side's slot is made of: its board, its piece image and its last-move column.
struct Slot {
  TABLA& board;
  platform::Image* image;
  std::int16_t& last_column;
};

Slot slot_of(GameState& g, Side side) {
  if (side == Side::player) return Slot{g.JATEKOS, g.P, g.JATLEPETT};
  return Slot{g.GEP, g.N, g.GEPLEPETT};
}

// The side whose piece it really is: while the demo has exchanged the boards, the slots name each other.
const char* owner_name(const GameState& g, Side side) {
  const bool player = (side == Side::player) != g.sides_exchanged;
  return player ? "player" : "computer";
}

// An image not captured yet draws nothing.
void put(int x, int y, const platform::Image* image) {
  if (image != nullptr) platform::PUTIMAGE(x, y, std::span<const std::uint8_t>(*image), platform::NORMALPUT);
}

}  // namespace

void board_reset(GameState& g) {
  g.JATEKOS = TABLA{};
  g.GEP = TABLA{};
  for (int c = 1; c <= SZEL; ++c) g.LEGFELSO[static_cast<std::size_t>(c)] = HOSSZ;
}

void piece_drop(GameState& g, int c, Side side) {
  // A full column (landing row 0), or a column outside 1..7, takes no piece: nothing is written, drawn
  // or played, and no landing row changes.
  if (c < 1 || c > SZEL) return;
  const int r = g.LEGFELSO[static_cast<std::size_t>(c)];
  if (r < 1 || r > HOSSZ) return;

  const Slot s = slot_of(g, side);
  const int x = layout::column_x(c);
  for (int i = 1; i <= r; ++i) {
    put(x, layout::row_y(i), s.image);
    // The tone falls 500 Hz a row; the last row asks for 0 Hz, which leaves the tone before sounding.
    platform::SOUND(static_cast<std::uint16_t>((r - i) * 500));
    platform::DELAY(50);
    put(x, layout::row_y(i), g.M);
  }
  platform::NOSOUND();
  put(x, layout::row_y(r), s.image);

  s.board[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = 1;
  g.LEGFELSO[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(r - 1);
  s.last_column = static_cast<std::int16_t>(c);
  platform::trace("drop", {{"side", owner_name(g, side)}, {"col", c}, {"row", r}});
}

}  // namespace rules
