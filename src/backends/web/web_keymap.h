// The browser's keyboard events as the PC's keyboard delivered them, by the window's table: a character, or
// 0 and a scan code. Pure code, no browser: the event's fields come in as plain values.
#pragma once

#include <optional>
#include <string_view>

#include "platform/key_queue.h"

namespace backends::web {

// The fields of a DOM KeyboardEvent that the mapping reads.
struct DomKey {
  std::string_view key;   // KeyboardEvent.key: "a", "é", "Enter", "ArrowUp", "F5" ...
  std::string_view code;  // KeyboardEvent.code: the key's place, "KeyA", "Numpad8", "NumpadAdd" ...
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool shift = false;
  bool repeat = false;
};

struct KeyAction {
  std::optional<platform::KeyStroke> key;  // what the game receives, if anything
  bool toggle_fullscreen = false;          // Alt+Enter and F11: the page's business, not the game's
  // The browser's own action for the key (scrolling, a shortcut) is to be suppressed: only for keys the game
  // acts on; the browser keeps Tab, F1..F9, F12 and Alt with a named key (which the game still receives).
  bool consumed = false;
};

// A key going down (or repeating while held). Keys without a printable character give the PC's scan code;
// a typed character gives its code page 437 code with scan code 0, as the window's text input does.
KeyAction map_key_down(const DomKey& e);

// The PC's scan code of a letter key by its place on the keyboard ("KeyA".."KeyZ"), or 0.
std::uint8_t letter_scan_code(std::string_view code);

}  // namespace backends::web
