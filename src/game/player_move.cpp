#include "game/player_move.h"

#include <cstdint>

#include "game/board.h"
#include "game/state.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "screen/mouse.h"

namespace game {
namespace {

constexpr char kEsc = 27;
// A mouse motion of more than this many horizontal driver units (ten pixels) moves the marker.
constexpr int kMotion = 20;

int moved() {
  return int{screen::E1} - int{screen::E4};
}

}  // namespace

void JATLEP() {
  using screen::E1;
  using screen::E4;
  KI = false;
  // The marked column (the move's own LEPES, not the move number).
  std::int16_t marked = JATLEPETT;
  char CH = 0;  // no command yet
  for (;;) {
    const int x = column_x(marked);
    platform::PUTIMAGE(x, kMarkerY, *P, platform::NORMALPUT);
    E4 = E1;
    for (;;) {
      E1 = screen::EGER();
      if (moved() > kMotion) CH = '+';
      if (moved() < -kMotion) CH = '-';
      if (platform::KEYPRESSED() || moved() > kMotion || moved() < -kMotion || screen::BALGOMB()) break;
    }
    if (screen::BALGOMB()) CH = ' ';
    if (platform::KEYPRESSED()) CH = static_cast<char>(platform::READKEY());
    platform::PUTIMAGE(x, kMarkerY, *M, platform::NORMALPUT);
    switch (CH) {
      case '+':
        marked = static_cast<std::int16_t>(marked == SZEL ? 1 : marked + 1);
        break;
      case '-':
        marked = static_cast<std::int16_t>(marked == 1 ? SZEL : marked - 1);
        break;
      case kEsc:
        KI = true;
        return;
      default:
        break;
    }
    if (CH == ' ' && LEGFELSO[static_cast<std::size_t>(marked)] >= 1) break;
  }
  piece_drop(marked, Side::player);
}

}  // namespace game
