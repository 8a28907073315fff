/*
 * Restores the game's shared globals for a fresh run.
 */
#include "game/state.h"

namespace game {

void reset_program_state() {
  GEP = TABLA{};
  JATEKOS = TABLA{};
  // Zero marks a full column, so landing rows must be set before play.
  LEGFELSO = {};
  LEPES = 1;
  S.clear();
  KI = false;
  KEZDO = true;
  JATLEPETT = 1;
  GEPLEPETT = 0;
  P = N = M = K1 = nullptr;
  sides_exchanged = false;
}

}  // namespace game
