#include "game/end_screens.h"

#include <cstdint>
#include <optional>

#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "rules/win.h"
#include "screen/announce.h"
#include "screen/hints.h"
#include "screen/mouse.h"

namespace game {
namespace {

// The end screen waits for a key or the left button; the key is left for the menu, but for an Esc that the
// comfort controls take there. Controls that explain their screens first mark the winner's four, of the
// side's board and newest column, and say how to go on.
void wait_at_end_screen(Program& p, const rules::TABLA* winner = nullptr, int column = 0) {
  if (p.controls.screens_explain) {
    if (winner != nullptr) {
      if (const auto line = rules::winning_line(*winner, p.state.LEGFELSO, column)) screen::mark_line(*line);
    }
    screen::draw_go_on_line(screen::GoOnPlace::end_screen, p.texts);
  }
  screen::wait_for_key_or_button(p.mouse, screen::in_effect(p.controls).held_button_waits_for_release);
  if (screen::in_effect(p.controls).esc_returns_to_menu) screen::take_esc();
}

// The line of four on `board`: through the top piece of `column` if there is one there, else through the
// top piece of the first column that has one (the demonstration's last columns are not its sides' own).
std::optional<rules::LineOfFour> four_of(const rules::TABLA& board, const rules::LandingRows& landing,
                                         int column) {
  if (auto line = rules::winning_line(board, landing, column)) return line;
  for (int c = 1; c <= rules::SZEL; ++c) {
    if (auto line = rules::winning_line(board, landing, c)) return line;
  }
  return std::nullopt;
}

// An end screen begins: the trace says which, the backend hears of it, and the result is said.
void end_screen_begins(const Program& p, const char* name, screen::Result result) {
  platform::trace("screen", {{"name", name}});
  platform::scene(platform::Scene::end_screen);
  const rules::GameState& g = p.state;
  std::optional<rules::LineOfFour> line;
  if (result == screen::Result::player_won) line = four_of(g.JATEKOS, g.LEGFELSO, g.JATLEPETT);
  if (result == screen::Result::computer_won) line = four_of(g.GEP, g.LEGFELSO, g.GEPLEPETT);
  screen::say_result(p.texts, result, line);
}

}  // namespace

void NYERTJAT(Program& p) {
  end_screen_begins(p, "player-won", screen::Result::player_won);
  platform::PUTIMAGE(layout::kPlayerWonPicture.x, layout::kPlayerWonPicture.y, p.results.NY,
                     platform::NORMALPUT);
  for (std::uint8_t I = 1;; ++I) {
    platform::SOUND(static_cast<std::uint16_t>(10 * I));
    platform::DELAY(2);
    if (I == 255) break;
  }
  platform::NOSOUND();
  wait_at_end_screen(p, &p.state.JATEKOS, p.state.JATLEPETT);
  platform::SETCOLOR(0);
  // The lines reach y = 479, beyond the screen: the even rows fill from the top, then after 40 passes
  // off the screen the odd rows from the bottom.
  for (std::uint8_t K = 0;; ++K) {
    platform::LINE(0, 2 * K, 639, 2 * K);
    platform::LINE(0, 479 - 2 * K, 639, 479 - 2 * K);
    if (K == 239) break;
  }
}

void NYERTGEP(Program& p) {
  end_screen_begins(p, "computer-won", screen::Result::computer_won);
  platform::PUTIMAGE(layout::kComputerWonPicture.x, layout::kComputerWonPicture.y, p.results.NYT,
                     platform::NORMALPUT);
  for (std::uint8_t I = 255;; --I) {
    platform::SOUND(static_cast<std::uint16_t>(10 * I));
    platform::DELAY(2);
    if (I == 1) break;
  }
  platform::NOSOUND();
  wait_at_end_screen(p, &p.state.GEP, p.state.GEPLEPETT);
  platform::SETCOLOR(0);
  for (std::uint16_t K = 0; K <= 320; ++K) {
    platform::LINE(2 * K, 0, 2 * K, 479);
    platform::LINE(639 - 2 * K, 0, 639 - 2 * K, 479);
  }
}

void DONTETLEN(Program& p) {
  end_screen_begins(p, "draw", screen::Result::draw);
  platform::PUTIMAGE(layout::kDrawPicture.x, layout::kDrawPicture.y, p.results.DN, platform::NORMALPUT);
  wait_at_end_screen(p);
  // The frequency is the difference taken in 16 bits: 4092 down to 0, then 65535 down to 61445.
  for (std::int16_t K = 1; K <= 8184; ++K) platform::SOUND(static_cast<std::uint16_t>(4093 - K));
  platform::NOSOUND();
}

}  // namespace game
