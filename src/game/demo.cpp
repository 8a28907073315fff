/*
 * Plays a game in which the one move routine serves both sides. The boards are exchanged before
 * the player's side moves and exchanged back after it, so every way out leaves them in their own
 * places.
 */
#include "game/demo.h"

#include "assets/picture.h"
#include "game/end_screens.h"
#include "game/main_program.h"
#include "game/move_number.h"
#include "opponent/computer_move.h"
#include "platform/crt.h"
#include "platform/trace.h"
#include "rules/board.h"
#include "rules/state.h"
#include "rules/win.h"
#include "screen/announce.h"
#include "screen/mouse.h"

namespace game {
namespace {

// Exchanges the two boards and the two piece images, so that the computer's move plays the other side.
void CSERE(rules::GameState& g, rules::TABLA& ATMEN) {
  // ATMEN is only scratch, and a second call undoes the first.
  for (int c = 1; c <= rules::SZEL; ++c) {
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      const auto cu = static_cast<std::size_t>(c);
      const auto ru = static_cast<std::size_t>(r);
      ATMEN[cu][ru] = g.JATEKOS[cu][ru];
      g.JATEKOS[cu][ru] = g.GEP[cu][ru];
      g.GEP[cu][ru] = ATMEN[cu][ru];
    }
  }
  g.K1 = g.P;
  g.P = g.N;
  g.N = g.K1;
  g.sides_exchanged = !g.sides_exchanged;
}

}  // namespace

void DEMO(Program& p) {
  rules::GameState& g = p.state;
  rules::TABLA ATMEN{};
  rules::board_reset(g);
  assets::KBE(p.files, "tabla.tom");
  platform::scene(platform::Scene::board);
  screen::say_demo(p.texts);
  screen::show_board(g, 0);
  g.LEPES = 1;
  g.S.clear();
  do {
    CSERE(g, ATMEN);
    computer_moves(p);
    draw_move_number(g);
    // The player's pieces still lie in GEP here, so the computer's win test judges them.
    if (rules::VIZSGALGEPVGA(g)) {
      // NYERTJAT looks for the winning four in JATEKOS, so the boards must be back first.
      CSERE(g, ATMEN);
      NYERTJAT(p);
      return;
    }
    CSERE(g, ATMEN);
    if (platform::KEYPRESSED() || screen::BALGOMB(p.mouse)) {
      if (screen::in_effect(p.controls).esc_returns_to_menu) screen::take_esc();
      return;
    }
    computer_moves(p);
    if (rules::VIZSGALGEPVGA(g)) {
      NYERTGEP(p);
      return;
    }
    g.LEPES = static_cast<std::int16_t>(g.LEPES + 1);
    platform::DELAY(100);
  } while (g.LEPES != 29);
  // LEPES runs from 1 to 28, so 28 pairs without a win lead here.
  if (!rules::VIZSGALGEPVGA(g) && !rules::VIZSGALJATVGA(g)) DONTETLEN(p);
}

}  // namespace game
