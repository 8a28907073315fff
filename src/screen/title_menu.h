// The title menu: play, description, demonstration, quit, by key or by a click on a menu line.
#pragma once

#include <cstdint>

namespace screen {

// The menu choice a left-button press on pixel row `e3` stands for: 'j', 'i', Esc (27) or a blank.
char menu_band(std::int16_t e3);

// Shows the menu and waits for a choice; runs the description and the demonstration itself and returns
// for play (KI false) or quit (KI true). The first call captures the piece images P, N and M.
void CIMKEP();

}  // namespace screen
