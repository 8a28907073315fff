#include "game/player_move.h"

#include <algorithm>
#include <cstdint>

#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/scan_codes.h"
#include "rules/board.h"
#include "screen/announce.h"
#include "screen/mouse.h"

namespace game {
namespace {

// The marker's column one to the right and one to the left, wrapping from 7 to 1 and from 1 to 7.
std::int16_t column_right(std::int16_t c) {
  return static_cast<std::int16_t>(c == rules::SZEL ? 1 : c + 1);
}
std::int16_t column_left(std::int16_t c) {
  return static_cast<std::int16_t>(c == 1 ? rules::SZEL : c - 1);
}

constexpr char kEsc = 27;
constexpr char kEnter = 13;
// A mouse motion of more than this many horizontal driver units (ten pixels) moves the marker.
constexpr int kMotion = 20;

int moved(const screen::MouseState& mouse) {
  return int{mouse.E1} - int{mouse.E4};
}

// The column under the pointer at horizontal driver position `x` (two units a pixel): the nearest one
// when the pointer is beside the board.
std::int16_t column_under(std::int16_t x) {
  constexpr int kWidth = layout::column_x(2) - layout::column_x(1);
  const int pixel = x / 2;
  const int c = pixel < layout::column_x(1) ? 1 : (pixel - layout::column_x(1)) / kWidth + 1;
  return static_cast<std::int16_t>(std::clamp(c, 1, int{rules::SZEL}));
}

// The player's move with controls other than the classic game's; each of its rules is the controls' own.
void move_with(Program& p, const screen::Controls& c) {
  rules::GameState& g = p.state;
  screen::MouseState& mouse = p.mouse;
  g.KI = false;
  std::int16_t marked = g.JATLEPETT;
  if (c.forget_keys_typed_ahead) {
    while (platform::KEYPRESSED()) platform::READKEY();
  }
  // Where a click released before the move looks still counts, only the clicks from the move's start do:
  // one made on the menu or while the pieces fell is not the move's.
  if (c.held_button_waits_for_release) screen::forget_clicks();
  bool held = c.held_button_waits_for_release && screen::left_button_down();
  screen::show_board(g, marked);
  for (;;) {
    const int x = layout::column_x(marked);
    platform::PUTIMAGE(x, layout::kMarkerY, *g.P, platform::NORMALPUT);
    mouse.E4 = mouse.E1;
    char CH = 0;
    bool clicked = false;
    std::int16_t pointed = marked;  // the pointer's column, when the marker follows it
    for (;;) {
      mouse.E1 = screen::EGER();
      if (c.marker_follows_pointer) {
        if (mouse.E1 != mouse.E4) {
          mouse.E4 = mouse.E1;
          pointed = column_under(mouse.E1);
          if (pointed != marked) break;
        }
      } else if (moved(mouse) > kMotion || moved(mouse) < -kMotion) {
        CH = moved(mouse) > kMotion ? '+' : '-';
        break;
      }
      if (platform::KEYPRESSED()) {
        CH = static_cast<char>(platform::READKEY());
        break;
      }
      // A click released before this look still counts, unless the button was held from the start.
      const bool down =
          c.held_button_waits_for_release ? screen::left_clicked(mouse) : screen::BALGOMB(mouse);
      if (held) {
        held = screen::left_button_down();
      } else if (down) {
        clicked = true;
        break;
      }
    }
    platform::PUTIMAGE(x, layout::kMarkerY, *g.M, platform::NORMALPUT);
    const std::int16_t was = marked;
    bool drop = false;
    if (clicked) {
      // The marker stands where the pointer last went (or where the keys have put it since).
      drop = true;
      // A click on a full column counts once, not again and again while the button is held.
      held = c.held_button_waits_for_release;
    } else if (c.marker_follows_pointer && CH == 0 && pointed != marked) {
      marked = pointed;
    } else if (c.column_keys && CH == 0) {
      // A key without a character: its scan code follows.
      switch (platform::READKEY()) {
        case platform::kScanLeft:
          marked = static_cast<std::int16_t>(std::max(1, marked - 1));
          break;
        case platform::kScanRight:
          marked = static_cast<std::int16_t>(std::min(int{rules::SZEL}, marked + 1));
          break;
        case platform::kScanDown:
          drop = true;
          break;
        default:
          break;
      }
    } else if (c.column_keys && CH >= '1' && CH < '1' + rules::SZEL) {
      marked = static_cast<std::int16_t>(CH - '0');
    } else {
      switch (CH) {
        case '+':
          marked = column_right(marked);
          break;
        case '-':
          marked = column_left(marked);
          break;
        case kEsc:
          g.KI = true;
          return;
        case ' ':
          drop = true;
          break;
        case kEnter:
          drop = c.column_keys;
          break;
        default:
          break;
      }
    }
    if (marked != was) {
      screen::say_marker(p.texts, marked);
      screen::show_board(g, marked);
    }
    if (drop && g.LEGFELSO[static_cast<std::size_t>(marked)] >= 1) break;
  }
  rules::piece_drop(g, marked, rules::Side::player);
}

}  // namespace

void JATLEP(Program& p) {
  if (const screen::Controls c = screen::in_effect(p.controls); c.changes_the_move()) {
    move_with(p, c);
    return;
  }
  rules::GameState& g = p.state;
  screen::MouseState& mouse = p.mouse;
  g.KI = false;
  // The marked column (the move's own LEPES, not the move number).
  std::int16_t marked = g.JATLEPETT;
  char CH = 0;  // no command yet
  screen::show_board(g, marked);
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
    const std::int16_t was = marked;
    switch (CH) {
      case '+':
        marked = column_right(marked);
        break;
      case '-':
        marked = column_left(marked);
        break;
      case kEsc:
        g.KI = true;
        return;
      default:
        break;
    }
    if (marked != was) {
      screen::say_marker(p.texts, marked);
      screen::show_board(g, marked);
    }
    if (CH == ' ' && g.LEGFELSO[static_cast<std::size_t>(marked)] >= 1) break;
  }
  rules::piece_drop(g, marked, rules::Side::player);
}

}  // namespace game
