// SDL's keyboard events as the PC's keyboard delivered them: a character, or 0 and a scan code.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/key_queue.h"

namespace backends::sdl {

struct KeyAction {
  std::optional<platform::KeyStroke> key;  // what the game receives, if anything
  // The key's text input (SDL sends one for some of these keys too) belongs to this key: drop it.
  bool swallow_text = false;
  bool toggle_fullscreen = false;  // Alt+Enter: the window's business, not the game's
};

// A key going down (or repeating while held). Keys with a character come as text input instead, except the
// few whose character the PC gave without a printable glyph (Esc, Enter, Backspace, Tab) and the keypad's
// + and -.
KeyAction map_key_down(const SDL_KeyboardEvent& e);

// Typed text: each character in code page 437 (ASCII as it is), characters the code page lacks dropped.
std::vector<platform::KeyStroke> map_text_input(const SDL_TextInputEvent& e);

// The PC's scan code of a letter key, by its place on the keyboard (a..z), or 0.
std::uint8_t letter_scan_code(SDL_Scancode sc);

}  // namespace backends::sdl
