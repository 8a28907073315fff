/*
 * Changes the move number by drawing the old text again in colour 0 and the new one over the same
 * spot. S has to match what is on the screen, or the next call erases the wrong digits.
 */
#include "game/move_number.h"

#include <string>

#include "layout/geometry.h"
#include "platform/graphics.h"
#include "platform/trace.h"

namespace game {

void draw_move_number(rules::GameState& g) {
  using layout::kMoveNumber;
  platform::SETTEXTSTYLE(platform::TRIPLEXFONT, platform::HORIZDIR, 1);
  platform::SETCOLOR(0);
  platform::OUTTEXTXY(kMoveNumber.x, kMoveNumber.y, g.S);
  platform::SETCOLOR(200);
  // At most two characters: the number of a move pair is 1..28.
  g.S = std::to_string(g.LEPES).substr(0, 2);
  platform::trace("number", {{"text", g.S}});
  platform::OUTTEXTXY(kMoveNumber.x, kMoveNumber.y, g.S);
}

void redraw_move_number(rules::GameState& g, int shown) {
  using layout::kMoveNumber;
  platform::SETTEXTSTYLE(platform::TRIPLEXFONT, platform::HORIZDIR, 1);
  platform::SETCOLOR(0);
  platform::OUTTEXTXY(kMoveNumber.x, kMoveNumber.y, g.S);
  // Taking back the first pair passes 0 here: S becomes empty, and the old number is erased with
  // nothing in its place.
  g.S = shown >= 1 ? std::to_string(shown).substr(0, 2) : std::string();
  platform::trace("number", {{"text", g.S}});
  platform::SETCOLOR(200);
  platform::OUTTEXTXY(kMoveNumber.x, kMoveNumber.y, g.S);
}

}  // namespace game
