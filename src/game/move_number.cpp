#include "game/move_number.h"

#include <string>

#include "game/state.h"
#include "platform/graphics.h"
#include "platform/trace.h"

namespace game {

void draw_move_number() {
  platform::SETTEXTSTYLE(platform::TRIPLEXFONT, platform::HORIZDIR, 1);
  platform::SETCOLOR(0);
  platform::OUTTEXTXY(260, 70, S);
  platform::SETCOLOR(200);
  // At most two characters: the number of a move pair is 1..28.
  S = std::to_string(LEPES).substr(0, 2);
  platform::trace("number", {{"text", S}});
  platform::OUTTEXTXY(260, 70, S);
}

}  // namespace game
