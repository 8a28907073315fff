#include "backends/web/web_keymap.h"

#include <array>
#include <utility>

#include "host/utf8.h"
#include "platform/cp437.h"
#include "platform/scan_codes.h"

namespace backends::web {
namespace {

// The named keys whose meaning does not depend on Num Lock or modifiers. The keypad's keys without Num Lock
// come with the cursor keys' names, so they map the same way.
constexpr std::array<std::pair<std::string_view, platform::KeyStroke>, 16> kNamed = {{
    {"Escape", platform::kEscKey},
    {"Enter", platform::kEnterKey},
    {"Backspace", platform::kBackspaceKey},
    {"Tab", platform::kTabKey},
    {"ArrowUp", platform::key_without_character(platform::kScanUp)},
    {"ArrowLeft", platform::key_without_character(platform::kScanLeft)},
    {"ArrowRight", platform::key_without_character(platform::kScanRight)},
    {"ArrowDown", platform::key_without_character(platform::kScanDown)},
    {"Home", platform::key_without_character(platform::kScanHome)},
    {"End", platform::key_without_character(platform::kScanEnd)},
    {"PageUp", platform::key_without_character(platform::kScanPageUp)},
    {"PageDown", platform::key_without_character(platform::kScanPageDown)},
    {"Insert", platform::key_without_character(platform::kScanInsert)},
    {"Delete", platform::key_without_character(platform::kScanDelete)},
    {"F12", platform::key_without_character(platform::kScanF12)},
    {"Clear", platform::KeyStroke{0, 0}},  // the keypad's 5 without Num Lock: nothing
}};

std::optional<platform::KeyStroke> named_key(std::string_view key) {
  for (const auto& [name, stroke] : kNamed) {
    if (name != key) continue;
    if (stroke.ch == 0 && stroke.scan == 0) return std::nullopt;
    return stroke;
  }
  // F1..F10.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (const char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10)
      return platform::key_without_character(static_cast<std::uint8_t>(platform::kScanF1 + n - 1));
  }
  return std::nullopt;
}

// The key's text when it is one character, else nothing.
std::optional<char32_t> single_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t i = 0;
  const auto c = host::utf8_decode(key, i);
  if (!c || i != key.size()) return std::nullopt;
  return *c;
}

// Keys whose browser action stays: Tab, F1..F9 and F12, and Alt with a named key (Alt+Left is back).
bool browsers_own(const DomKey& e) {
  if (e.key == "Tab" || e.key == "F12") return true;
  if (e.key.size() == 2 && e.key[0] == 'F' && e.key[1] >= '1' && e.key[1] <= '9') return true;
  return e.alt && e.key.size() > 1 && e.key != "Enter" && !single_character(e.key);
}

}  // namespace

std::uint8_t letter_scan_code(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key") return 0;
  return platform::scan_of_letter(code[3]);
}

KeyAction map_key_down(const DomKey& e) {
  KeyAction a;
  if ((e.alt && e.key == "Enter") || e.key == "F11") {
    a.toggle_fullscreen = !e.repeat;
    a.consumed = true;
    return a;
  }
  // The keypad's + and - keep their own scan codes, with or without Num Lock.
  if (e.code == "NumpadAdd") {
    a.key = platform::KeyStroke{'+', platform::kScanKeypadPlus};
  } else if (e.code == "NumpadSubtract") {
    a.key = platform::KeyStroke{'-', platform::kScanKeypadMinus};
  } else if (e.code == "NumpadEnter") {
    a.key = platform::kEnterKey;
  } else if (e.key == "Backspace" && e.shift) {
    a.key = platform::kShiftBackspaceKey;
  } else {
    a.key = named_key(e.key);
  }
  if (!a.key && e.alt && !e.ctrl) {
    if (const std::uint8_t sc = letter_scan_code(e.code); sc != 0)
      a.key = platform::key_without_character(sc);
  }
  if (!a.key && !e.meta && (!e.ctrl || e.alt)) {
    // A typed character (Ctrl+Alt is AltGr on many layouts). Control characters come as keys above.
    if (const auto c = single_character(e.key); c && *c >= 0x20 && *c != 0x7F) {
      if (*c < 0x80) {
        a.key = platform::KeyStroke{static_cast<std::uint8_t>(*c), 0};
      } else if (const auto b = platform::cp437_from_unicode(*c); b && *b >= 0x80) {
        a.key = platform::KeyStroke{*b, 0};
      } else {
        a.consumed = true;  // a character the code page lacks: dropped, as the window drops it
      }
    }
  }
  // The browser keeps its own keys (focus, help, search, reload, the address bar, history, the developer
  // tools) where the game takes them only as "any key": the game still sees them, as in the window.
  if (a.key) a.consumed = !browsers_own(e);
  return a;
}

}  // namespace backends::web
