#include "game/player_move.h"

#include <cstdint>

#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "rules/board.h"
#include "screen/mouse.h"

namespace game {
namespace {

constexpr char kEsc = 27;
// A mouse motion of more than this many horizontal driver units (ten pixels) moves the marker.
constexpr int kMotion = 20;

int moved(const screen::MouseState& mouse) {
  return int{mouse.E1} - int{mouse.E4};
}

}  // namespace

void JATLEP(Program& p) {
  rules::GameState& g = p.state;
  screen::MouseState& mouse = p.mouse;
  g.KI = false;
  // The marked column (the move's own LEPES, not the move number).
  std::int16_t marked = g.JATLEPETT;
  char CH = 0;  // no command yet
  for (;;) {
    const int x = layout::column_x(marked);
    platform::PUTIMAGE(x, layout::kMarkerY, *g.P, platform::NORMALPUT);
    mouse.E4 = mouse.E1;
    for (;;) {
      mouse.E1 = screen::EGER();
      if (moved(mouse) > kMotion) CH = '+';
      if (moved(mouse) < -kMotion) CH = '-';
      if (platform::KEYPRESSED() || moved(mouse) > kMotion || moved(mouse) < -kMotion ||
          screen::BALGOMB(mouse))
        break;
    }
    if (screen::BALGOMB(mouse)) CH = ' ';
    if (platform::KEYPRESSED()) CH = static_cast<char>(platform::READKEY());
    platform::PUTIMAGE(x, layout::kMarkerY, *g.M, platform::NORMALPUT);
    switch (CH) {
      case '+':
        marked = static_cast<std::int16_t>(marked == rules::SZEL ? 1 : marked + 1);
        break;
      case '-':
        marked = static_cast<std::int16_t>(marked == 1 ? rules::SZEL : marked - 1);
        break;
      case kEsc:
        g.KI = true;
        return;
      default:
        break;
    }
    if (CH == ' ' && g.LEGFELSO[static_cast<std::size_t>(marked)] >= 1) break;
  }
  rules::piece_drop(g, marked, rules::Side::player);
}

}  // namespace game
