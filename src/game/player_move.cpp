#include "game/player_move.h"

#include <algorithm>
#include <cstdint>

#include "game/take_back.h"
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
constexpr char kBackspace = 8;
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

// A key without a character, its scan code read here: the column keys move the marker (Left, Right) or drop
// (Down); Shift+Backspace puts a pair back, its player's column in `changed`. Whether to drop.
bool scan_key(Program& p, const screen::Controls& c, std::int16_t& marked, std::int16_t& changed) {
  const auto scan = platform::READKEY();
  if (c.take_back_moves && scan == platform::kScanBackspace) {
    changed = put_back(p);
    return false;
  }
  if (!c.column_keys) return false;
  switch (scan) {
    case platform::kScanLeft:
      marked = static_cast<std::int16_t>(std::max(1, marked - 1));
      break;
    case platform::kScanRight:
      marked = static_cast<std::int16_t>(std::min(int{rules::SZEL}, marked + 1));
      break;
    case platform::kScanDown:
      return true;
    default:
      break;
  }
  return false;
}

// Where the side's marker starts: over the column of its last drop (the computer's slot's first move in a
// game of two, over the player's).
std::int16_t first_column(const rules::GameState& g, rules::Side side) {
  if (side == rules::Side::computer && g.GEPLEPETT >= 1) return g.GEPLEPETT;
  return g.JATLEPETT;
}

// What a key with a character asks of the move pairs: u, U and Backspace take one back, r and R put one
// back, when the controls allow it.
enum class Request : std::uint8_t { none, take_back, put_back };
Request request_of(const screen::Controls& c, char ch) {
  if (!c.take_back_moves) return Request::none;
  if (ch == 'u' || ch == 'U' || ch == kBackspace) return Request::take_back;
  if (ch == 'r' || ch == 'R') return Request::put_back;
  return Request::none;
}

// After pieces fell on the player's move (a pair taken back or put back): keys typed and clicks made
// meanwhile are treated as at the move's start.
void begin_afresh(const screen::Controls& c) {
  if (c.forget_keys_typed_ahead) {
    while (platform::KEYPRESSED()) platform::READKEY();
  }
  if (c.held_button_waits_for_release) screen::forget_clicks();
}

// Whether the pointer at horizontal driver position `x` is beside the board's columns.
bool beside_the_board(std::int16_t x) {
  constexpr int kWidth = layout::column_x(2) - layout::column_x(1);
  const int pixel = x / 2;
  return pixel < layout::column_x(1) || pixel >= layout::column_x(rules::SZEL) + kWidth;
}

// Whether a press just taken is a tap beside the board's columns that drops nothing: taken, and nothing more
// (the marker went to the nearest column as the finger moved).
bool tap_beside_the_board(const screen::Controls& c) {
  return c.taps_beside_the_board_drop_nothing && beside_the_board(screen::EGER());
}

// The player's move with controls other than the classic game's; each of its rules is the controls' own.
// The marker went from `was` to `marked`: it is said, and the backend shown the board with it.
void marker_moved(Program& p, std::int16_t was, std::int16_t marked) {
  if (marked == was) return;
  screen::say_marker(p.texts, marked);
  screen::show_board(p.state, marked);
}

void move_with(Program& p, const screen::Controls& c, rules::Side side = rules::Side::player) {
  rules::GameState& g = p.state;
  screen::MouseState& mouse = p.mouse;
  g.KI = false;
  const platform::Image& marker = side == rules::Side::player ? *g.P : *g.N;
  std::int16_t marked = first_column(g, side);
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
    platform::PUTIMAGE(x, layout::kMarkerY, marker, platform::NORMALPUT);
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
      } else if (down && !tap_beside_the_board(c)) {
        clicked = true;
        break;
      }
    }
    platform::PUTIMAGE(x, layout::kMarkerY, *g.M, platform::NORMALPUT);
    const std::int16_t was = marked;
    bool drop = false;
    std::int16_t changed_board = 0;  // the player's column of a pair taken back or put back
    if (clicked) {
      // The marker stands where the pointer last went (or where the keys have put it since).
      drop = true;
      // A click on a full column counts once, not again and again while the button is held.
      held = c.held_button_waits_for_release;
    } else if (c.marker_follows_pointer && CH == 0 && pointed != marked) {
      marked = pointed;
    } else if ((c.column_keys || c.take_back_moves) && CH == 0) {
      drop = scan_key(p, c, marked, changed_board);
    } else if (const Request r = request_of(c, CH); r != Request::none) {
      changed_board = r == Request::take_back ? take_back(p) : put_back(p);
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
    if (changed_board != 0) {
      // The marker goes over the column taken back or put back; keys typed and clicks made while pieces
      // fell are treated as at the move's start.
      marked = changed_board;
      begin_afresh(c);
      continue;
    }
    marker_moved(p, was, marked);
    if (drop && g.LEGFELSO[static_cast<std::size_t>(marked)] >= 1) break;
  }
  rules::piece_drop(g, marked, side);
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

void two_player_move(Program& p, rules::Side side) {
  screen::Controls c = screen::in_effect(p.controls);
  c.take_back_moves = false;
  move_with(p, c, side);
}

}  // namespace game
