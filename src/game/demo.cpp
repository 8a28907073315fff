#include "game/demo.h"

#include "assets/picture.h"
#include "game/board.h"
#include "game/end_screens.h"
#include "game/move_number.h"
#include "game/state.h"
#include "game/win.h"
#include "opponent/computer_move.h"
#include "platform/crt.h"
#include "screen/mouse.h"

namespace game {
namespace {

// Exchanges the two boards and the two piece images, so that the computer's move plays the other side.
void CSERE(TABLA& ATMEN) {
  for (int c = 1; c <= SZEL; ++c) {
    for (int r = 1; r <= HOSSZ; ++r) {
      const auto cu = static_cast<std::size_t>(c);
      const auto ru = static_cast<std::size_t>(r);
      ATMEN[cu][ru] = JATEKOS[cu][ru];
      JATEKOS[cu][ru] = GEP[cu][ru];
      GEP[cu][ru] = ATMEN[cu][ru];
    }
  }
  K1 = P;
  P = N;
  N = K1;
  sides_exchanged = !sides_exchanged;
}

}  // namespace

void DEMO() {
  TABLA ATMEN{};
  board_reset();
  assets::KBE("tabla.tom");
  LEPES = 1;
  S.clear();
  do {
    CSERE(ATMEN);
    opponent::GEPLEPVGA();
    draw_move_number();
    if (VIZSGALGEPVGA()) {
      CSERE(ATMEN);
      NYERTJAT();
      return;
    }
    CSERE(ATMEN);
    if (platform::KEYPRESSED() || screen::BALGOMB()) return;
    opponent::GEPLEPVGA();
    if (VIZSGALGEPVGA()) {
      NYERTGEP();
      return;
    }
    LEPES = static_cast<std::int16_t>(LEPES + 1);
    platform::DELAY(100);
  } while (LEPES != 29);
  if (!VIZSGALGEPVGA() && !VIZSGALJATVGA()) DONTETLEN();
}

}  // namespace game
