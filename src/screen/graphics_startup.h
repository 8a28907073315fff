// Graphics start-up: the 320 x 200 x 256 mode through the registered display driver "vga256".
#pragma once

#include <cstdint>

namespace screen {

// The driver's detect function: the hardware is there, and the mode to use is 1.
std::int16_t TESTDETECT();

// Registers the driver, enters graphics mode by detection and clears the screen. When the driver cannot be
// registered, or the mode cannot be entered, the program ends with exit code 1 and says why.
void INIT256();

}  // namespace screen
