// The end-of-game screens: the result picture, a sweep of tones, the wait, and for a win the wipe.
#pragma once

namespace game {

void NYERTJAT();   // the player won
void NYERTGEP();   // the computer won
void DONTETLEN();  // draw

}  // namespace game
