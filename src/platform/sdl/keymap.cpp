/*
 * Turns SDL keyboard events into the key strokes a PC keyboard would deliver. Key-down events give
 * the keys known by their scan code, such as Enter, the arrows and Alt with a letter, while
 * ordinary characters come from text events and are converted to code page 437. One key press can
 * cause both events, so the key-down result carries swallow_text to tell the caller that the text
 * must be ignored.
 */
#include "platform/sdl/keymap.h"

#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace platform::sdl {
namespace {

// PC scan codes (the keyboard's make codes) of keys without a character.
constexpr std::uint8_t kUp = 72, kLeft = 75, kRight = 77, kDown = 80;
constexpr std::uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr std::uint8_t kF1 = 59, kF11 = 133, kF12 = 134;

KeyStroke none_char(std::uint8_t scan) {
  return KeyStroke{0, scan};
}

// The keypad without Num Lock: its keys are the cursor keys they are marked with.
std::optional<KeyStroke> keypad_navigation(SDL_Keycode k) {
  switch (k) {
    case SDLK_KP_8:
      return none_char(kUp);
    case SDLK_KP_4:
      return none_char(kLeft);
    case SDLK_KP_6:
      return none_char(kRight);
    case SDLK_KP_2:
      return none_char(kDown);
    case SDLK_KP_7:
      return none_char(kHome);
    case SDLK_KP_1:
      return none_char(kEnd);
    case SDLK_KP_9:
      return none_char(kPageUp);
    case SDLK_KP_3:
      return none_char(kPageDown);
    case SDLK_KP_0:
      return none_char(kInsert);
    case SDLK_KP_PERIOD:
      return none_char(kDelete);
    default:
      // No value means the key is not one of these, and the caller goes on looking.
      return std::nullopt;
  }
}

// Decodes one UTF-8 character at s[i], moving i past it; malformed bytes give U+FFFD.
char32_t next_code_point(const char* s, std::size_t n, std::size_t& i) {
  // At least one byte is consumed whatever it holds, so a loop over the text comes to an end. The
  // caller must ensure i < n.
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed: it is read again as the start of the next
    // character.
    if (i >= n || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives 0xE9.
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

}  // namespace

std::uint8_t letter_scan_code(SDL_Scancode sc) {
  // The PC's codes follow the rows of the keyboard: Q..P 16..25, A..L 30..38, Z..M 44..50.
  static constexpr std::array<std::uint8_t, 26> kByLetter = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,   // a..m
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};  // n..z
  // SDL numbers its letter scancodes A to Z without gaps, so the distance from A is the table
  // index: C is 2 and gives 46. Scancodes name the place of a key, so the result does not follow
  // the keyboard layout.
  if (sc < SDL_SCANCODE_A || sc > SDL_SCANCODE_Z) return 0;
  return kByLetter[static_cast<std::size_t>(sc - SDL_SCANCODE_A)];
}

KeyAction map_key_down(const SDL_KeyboardEvent& e) {
  KeyAction a;
  const SDL_Keycode k = e.keysym.sym;
  const auto mod = static_cast<unsigned>(e.keysym.mod);
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  if (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
    // Repeats from holding the keys down do not switch again, but they still swallow their text
    // and give no Enter key.
    a.toggle_fullscreen = e.repeat == 0;
    a.swallow_text = true;
    return a;
  }
  switch (k) {
    case SDLK_ESCAPE:
      a.key = KeyStroke{27, 1};
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      a.key = KeyStroke{13, 28};
      break;
    case SDLK_BACKSPACE:
      a.key = KeyStroke{8, 14};
      break;
    case SDLK_TAB:
      a.key = KeyStroke{9, 15};
      break;
    case SDLK_UP:
      a.key = none_char(kUp);
      break;
    case SDLK_LEFT:
      a.key = none_char(kLeft);
      break;
    case SDLK_RIGHT:
      a.key = none_char(kRight);
      break;
    case SDLK_DOWN:
      a.key = none_char(kDown);
      break;
    case SDLK_HOME:
      a.key = none_char(kHome);
      break;
    case SDLK_END:
      a.key = none_char(kEnd);
      break;
    case SDLK_PAGEUP:
      a.key = none_char(kPageUp);
      break;
    case SDLK_PAGEDOWN:
      a.key = none_char(kPageDown);
      break;
    case SDLK_INSERT:
      a.key = none_char(kInsert);
      break;
    case SDLK_DELETE:
      a.key = none_char(kDelete);
      break;
    case SDLK_F11:
      a.key = none_char(kF11);
      break;
    case SDLK_F12:
      a.key = none_char(kF12);
      break;
    case SDLK_KP_PLUS:
      // The keypad sign carries its own scan code, which tells it from the same sign typed on the
      // main keys, whose stroke has scan code 0.
      a.key = KeyStroke{'+', 78};
      break;
    case SDLK_KP_MINUS:
      a.key = KeyStroke{'-', 74};
      break;
    default:
      if (k >= SDLK_F1 && k <= SDLK_F10) {
        // SDL's codes for F1 to F10 are consecutive, as are the PC's: F10 is 59 + 9 = 68. F11 and
        // F12 lie outside that run and have cases of their own.
        a.key = none_char(static_cast<std::uint8_t>(kF1 + (k - SDLK_F1)));
      } else if (!num_lock) {
        // With Num Lock on, the keypad digits give no key here and arrive as text.
        a.key = keypad_navigation(k);
      }
      break;
  }
  // Alt with a letter gives character 0 and the letter's scan code. With Ctrl held as well no key
  // is made, so text typed by such a combination still gets through.
  if (!a.key && alt && !ctrl) {
    if (const std::uint8_t scan = letter_scan_code(e.keysym.scancode); scan != 0) a.key = none_char(scan);
  }
  // Whatever the key gave, its text (if SDL sends any) must not give it a second time.
  a.swallow_text = a.key.has_value();
  return a;
}

std::vector<KeyStroke> map_text_input(const SDL_TextInputEvent& e) {
  std::vector<KeyStroke> keys;
  // The length is bounded by the event's fixed buffer, so the scan stays inside it even when no
  // terminating zero is found.
  const std::size_t n = strnlen(e.text, sizeof e.text);
  for (std::size_t i = 0; i < n;) {
    const char32_t c = next_code_point(e.text, n, i);
    if (c < 0x20 || c == 0x7F) continue;  // control characters come as keys, not text
    if (c < 0x80) {
      // Text does not tell which key typed it, so the scan code is 0.
      keys.push_back(KeyStroke{static_cast<std::uint8_t>(c), 0});
    } else if (const auto b = cp437::from_unicode(c); b && *b >= 0x80) {
      // Characters the code page lacks are dropped, as are those it maps below 0x80, where the
      // byte would read as a control code or as ASCII.
      keys.push_back(KeyStroke{*b, 0});
    }
  }
  return keys;
}

}  // namespace platform::sdl
