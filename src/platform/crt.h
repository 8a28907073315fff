// Sound, time, keyboard, text screen and random numbers: the operations the game calls by the PC's names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// The speaker sounds a square wave with period 1193181 div hz timer cycles; hz <= 18 changes nothing.
void SOUND(std::uint16_t hz);
void NOSOUND();
// Waits ms milliseconds.
void DELAY(int ms);

// Whether a character is waiting, without taking it.
bool KEYPRESSED();
// Takes the next character; a key without one gives 0 and then its scan code. Waits when none is there.
std::uint8_t READKEY();
// The character READKEY would give next, left waiting (the keyboard service's look at the buffer); nothing
// when no character is waiting.
std::optional<std::uint8_t> next_key();

// The text screen (code page 437 bytes).
constexpr int CO80 = 3;
constexpr int LIGHTGRAY = 7;
constexpr int BLACK = 0;
void TEXTMODE(int mode);
void TEXTCOLOR(int colour);
void TEXTBACKGROUND(int colour);
void WINDOW(int left, int top, int right, int bottom);
void CLRSCR();
void GOTOXY(int column, int row);
// Writes the text at the cursor and ends the line.
void WRITELN(std::string_view cp437_text = {});

// A random integer in 0..n-1 from the game's generator.
std::uint32_t random_int(std::uint32_t n);
// Reseeds the generator from the time of day; returns the new seed.
std::uint32_t reseed_from_clock();
TimeOfDay time_of_day();

}  // namespace platform

namespace platform {

// The command line as the program was started (argument 0 is the program), from the machine.
std::string PARAMSTR(int i);

}  // namespace platform
