/*
 * Turns SDL keyboard events into the key strokes the program reads, each a character with a scan
 * code. A key press goes through map_key_down, which handles the keys that need a scan code or a
 * shortcut, and typed characters come through map_text_input. One press can raise both events, so
 * swallow_text tells the caller to drop the text of a press that has already been used up. Nothing
 * is kept between calls, so the caller must carry that flag over to the text event.
 */
#include "backends/sdl/sdl_keymap.h"

#include <array>
#include <cstring>

#include "host/utf8.h"
#include "platform/cp437.h"
#include "platform/scan_codes.h"

namespace backends::sdl {
namespace {

using platform::kScanDelete;
using platform::kScanDown;
using platform::kScanEnd;
using platform::kScanF1;
using platform::kScanF11;
using platform::kScanF12;
using platform::kScanHome;
using platform::kScanInsert;
using platform::kScanLeft;
using platform::kScanPageDown;
using platform::kScanPageUp;
using platform::kScanRight;
using platform::kScanUp;

platform::KeyStroke none_char(std::uint8_t scan_code) {
  return platform::key_without_character(scan_code);
}

// The keypad without Num Lock: its keys are the cursor keys they are marked with.
std::optional<platform::KeyStroke> keypad_navigation(SDL_Keycode k) {
  switch (k) {
    case SDLK_KP_8:
      return none_char(kScanUp);
    case SDLK_KP_4:
      return none_char(kScanLeft);
    case SDLK_KP_6:
      return none_char(kScanRight);
    case SDLK_KP_2:
      return none_char(kScanDown);
    case SDLK_KP_7:
      return none_char(kScanHome);
    case SDLK_KP_1:
      return none_char(kScanEnd);
    case SDLK_KP_9:
      return none_char(kScanPageUp);
    case SDLK_KP_3:
      return none_char(kScanPageDown);
    case SDLK_KP_0:
      return none_char(kScanInsert);
    case SDLK_KP_PERIOD:
      return none_char(kScanDelete);
    default:
      return std::nullopt;
  }
}

}  // namespace

// Goes by the key's position, not the layout's letter, so the table must run from A to Z:
// SDL_SCANCODE_C gives index 2. The result 0 means "not a letter".
std::uint8_t letter_scan_code(SDL_Scancode sc) {
  if (sc < SDL_SCANCODE_A || sc > SDL_SCANCODE_Z) return 0;
  return platform::kScanLetters[static_cast<std::size_t>(sc - SDL_SCANCODE_A)];
}

KeyAction map_key_down(const SDL_KeyboardEvent& e) {
  KeyAction a;
  const SDL_Keycode k = e.keysym.sym;
  const auto mod = static_cast<unsigned>(e.keysym.mod);
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  // Must come before the switch, or Enter would also be delivered as a key. Auto-repeats end here
  // too, but without toggling, so holding the keys down switches the screen once.
  if (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
    a.toggle_fullscreen = e.repeat == 0;
    a.swallow_text = true;
    return a;
  }
  switch (k) {
    case SDLK_ESCAPE:
      a.key = platform::kEscKey;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      a.key = platform::kEnterKey;
      break;
    case SDLK_BACKSPACE:
      a.key = (mod & KMOD_SHIFT) != 0 ? platform::kShiftBackspaceKey : platform::kBackspaceKey;
      break;
    case SDLK_TAB:
      a.key = platform::kTabKey;
      break;
    case SDLK_UP:
      a.key = none_char(kScanUp);
      break;
    case SDLK_LEFT:
      a.key = none_char(kScanLeft);
      break;
    case SDLK_RIGHT:
      a.key = none_char(kScanRight);
      break;
    case SDLK_DOWN:
      a.key = none_char(kScanDown);
      break;
    case SDLK_HOME:
      a.key = none_char(kScanHome);
      break;
    case SDLK_END:
      a.key = none_char(kScanEnd);
      break;
    case SDLK_PAGEUP:
      a.key = none_char(kScanPageUp);
      break;
    case SDLK_PAGEDOWN:
      a.key = none_char(kScanPageDown);
      break;
    case SDLK_INSERT:
      a.key = none_char(kScanInsert);
      break;
    case SDLK_DELETE:
      a.key = none_char(kScanDelete);
      break;
    case SDLK_F11:
      a.key = none_char(kScanF11);
      break;
    case SDLK_F12:
      a.key = none_char(kScanF12);
      break;
    case SDLK_KP_PLUS:
      a.key = platform::KeyStroke{'+', platform::kScanKeypadPlus};
      break;
    case SDLK_KP_MINUS:
      a.key = platform::KeyStroke{'-', platform::kScanKeypadMinus};
      break;
    default:
      if (k >= SDLK_F1 && k <= SDLK_F10) {
        // SDL numbers F1 to F10 in sequence, so F3 gives kScanF1 + 2.
        a.key = none_char(static_cast<std::uint8_t>(kScanF1 + (k - SDLK_F1)));
      } else if (!num_lock) {
        // With Num Lock on, the keypad digits are left without a key here and arrive as text.
        a.key = keypad_navigation(k);
      }
      break;
  }
  // Ctrl with Alt is left out because AltGr can be reported as that pair, and its characters must
  // still come through as text.
  if (!a.key && alt && !ctrl) {
    if (const std::uint8_t scan = letter_scan_code(e.keysym.scancode); scan != 0) a.key = none_char(scan);
  }
  // Whatever the key gave, its text (if SDL sends any) must not give it a second time.
  a.swallow_text = a.key.has_value();
  return a;
}

std::vector<platform::KeyStroke> map_text_input(const SDL_TextInputEvent& e) {
  std::vector<platform::KeyStroke> keys;
  const std::string_view text(e.text, strnlen(e.text, sizeof e.text));
  // The loop has no step of its own: it relies on utf8_decode to move i forward, even over bytes
  // it can't decode.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = host::utf8_decode(text, i).value_or(0xFFFD);
    if (c < 0x20 || c == 0x7F) continue;  // control characters come as keys, not text
    if (c < 0x80) {
      keys.push_back(platform::KeyStroke{static_cast<std::uint8_t>(c), 0});
    } else if (const auto b = platform::cp437_from_unicode(c); b && *b >= 0x80) {
      // Text carries scan code 0. An é (U+00E9) becomes 0x82, while a symbol such as ☺, whose code
      // is below 0x80, is dropped so that it can't pass for a control character.
      keys.push_back(platform::KeyStroke{*b, 0});
    }
  }
  return keys;
}

}  // namespace backends::sdl
