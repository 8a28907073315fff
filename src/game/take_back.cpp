/*
 * Moves pairs between the two stacks of MoveHistory, played and taken_back, and keeps the boards,
 * landing rows, LEPES and last-drop columns in step with them. Both functions work on the newest
 * entry, so pairs return in the reverse of the order they were taken back.
 */
#include "game/take_back.h"

#include <cstddef>

#include "game/move_number.h"
#include "game/program.h"
#include "layout/geometry.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "rules/board.h"

namespace game {
namespace {

// Lifts the top piece of column c off the side's board and draws its cell empty.
void lift(rules::GameState& g, rules::TABLA& board, int c) {
  const auto col = static_cast<std::size_t>(c);
  // The top piece lies one row below the landing row: with landing row 6 it is in row 7, which
  // becomes the landing row again. An empty column gives 9 and is refused below.
  const int r = g.LEGFELSO[col] + 1;
  if (c < 1 || c > rules::SZEL || r < 1 || r > rules::HOSSZ) return;
  board[col][static_cast<std::size_t>(r)] = 0;
  g.LEGFELSO[col] = static_cast<std::int8_t>(r);
  if (g.M != nullptr) platform::PUTIMAGE(layout::column_x(c), layout::row_y(r), *g.M, platform::NORMALPUT);
}

}  // namespace

std::int16_t take_back(Program& p) {
  MoveHistory& h = p.history;
  if (h.played.empty()) return 0;
  rules::GameState& g = p.state;
  const MovePair pair = h.played.back();
  h.played.pop_back();
  // The computer's piece goes first because it lies on top when both dropped into the same column.
  if (pair.computer != 0) lift(g, g.GEP, pair.computer);
  lift(g, g.JATEKOS, pair.player);
  h.taken_back.push_back(pair);
  platform::trace("take-back", {{"player", int{pair.player}}, {"computer", int{pair.computer}}});
  g.LEPES = static_cast<std::int16_t>(g.LEPES - 1);
  // The number beside the board is the last pair's the player moved in: none before the first.
  redraw_move_number(g, g.LEPES - 1);
  g.JATLEPETT = pair.player;
  g.GEPLEPETT = h.played.empty() ? h.opening : h.played.back().computer;
  return pair.player;
}

std::int16_t put_back(Program& p) {
  MoveHistory& h = p.history;
  if (h.taken_back.empty()) return 0;
  rules::GameState& g = p.state;
  const MovePair pair = h.taken_back.back();
  h.taken_back.pop_back();
  platform::trace("put-back", {{"player", int{pair.player}}, {"computer", int{pair.computer}}});
  rules::piece_drop(g, pair.player, rules::Side::player);
  // Drawn before LEPES goes up, since the number shown is this pair's own.
  draw_move_number(g);
  if (pair.computer != 0) rules::piece_drop(g, pair.computer, rules::Side::computer);
  g.LEPES = static_cast<std::int16_t>(g.LEPES + 1);
  // Pushed directly, because MoveHistory::add would clear the other pairs still waiting in
  // taken_back.
  h.played.push_back(pair);
  return pair.player;
}

}  // namespace game
