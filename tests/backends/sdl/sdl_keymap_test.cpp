/*
 * Checks how SDL's two keyboard events share the work of giving the game its keys. A press goes
 * through map_key_down, which may give a key stroke, ask for the fullscreen toggle, or give
 * nothing and leave the key to the text event that follows. That text goes through map_text_input,
 * which turns UTF-8 into code page 437 characters without scan codes. The flag swallow_text ties
 * the two together, so that a key given on the press is not given again as text. The events are
 * built by hand, so no window or SDL start is needed.
 */
#include "backends/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/case_name.h"

namespace {

using backends::sdl::map_key_down;
using backends::sdl::map_text_input;
using platform::KeyStroke;

// Builds a press with the fields not set here left zero. The key's symbol and its place are
// separate arguments because layouts can make them differ, as the German case below does.
SDL_KeyboardEvent key_down(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  e.state = SDL_PRESSED;
  e.repeat = repeat;
  e.keysym.sym = sym;
  e.keysym.scancode = sc;
  e.keysym.mod = mod;
  return e;
}

SDL_TextInputEvent text(const std::string& utf8) {
  SDL_TextInputEvent e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer holds; the zeroed event supplies the ending zero.
  // Longer text would be cut, possibly inside a character.
  std::strncpy(e.text, utf8.c_str(), sizeof e.text - 1);
  return e;
}

struct KeyCase {
  const char* name;  // the test's name
  SDL_Keycode sym;
  SDL_Scancode sc;
  Uint16 mod;
  // The character and then the scan code. A character of 0 marks a key known by its scan code
  // alone: Up is {0, 72}, while Enter is {13, 28}.
  KeyStroke want;
};

class KeyWithoutText : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyWithoutText, GivesThePcsCode) {
  const KeyCase& c = GetParam();
  const auto a = map_key_down(key_down(c.sym, c.sc, c.mod));
  ASSERT_TRUE(a.key.has_value()) << c.name;
  EXPECT_EQ(a.key->ch, c.want.ch) << c.name;
  EXPECT_EQ(a.key->scan, c.want.scan) << c.name;
  // The text SDL may send for it must not give it again.
  EXPECT_TRUE(a.swallow_text) << c.name;
  EXPECT_FALSE(a.toggle_fullscreen) << c.name;
  // Held down, it repeats.
  const auto r = map_key_down(key_down(c.sym, c.sc, c.mod, 1));
  ASSERT_TRUE(r.key.has_value()) << c.name;
  EXPECT_EQ(*r.key, *a.key) << c.name;
}

// Set on keypad Enter and plus to show that Num Lock does not turn them into text, though it does
// so for the keypad's digits.
constexpr Uint16 kNum = KMOD_NUM;

// Keypad plus and minus have characters but are given on the press, with scan codes 78 and 74 of
// their own. Without Num Lock the keypad's digits match the arrows: 8 gives 72, as Up does. F1 to
// F10 run from 59 to 68, but F11 jumps to 133, so one offset cannot serve all the function keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWithoutText,
    ::testing::Values(
        KeyCase{"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, {27, 1}},
        KeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, {13, 28}},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum, {13, 28}},
        KeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, {8, 14}},
        KeyCase{"ShiftBackspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LSHIFT, {0, 14}},
        KeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, {9, 15}},
        KeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, {0, 72}},
        KeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, {0, 75}},
        KeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, {0, 77}},
        KeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, {0, 80}},
        KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, {0, 59}},
        KeyCase{"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, {0, 63}},
        KeyCase{"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {0, 68}},
        KeyCase{"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, {0, 133}},
        KeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, {0, 134}},
        KeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, {0, 71}},
        KeyCase{"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, {0, 79}},
        KeyCase{"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, {0, 73}},
        KeyCase{"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {0, 81}},
        KeyCase{"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, {0, 82}},
        KeyCase{"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, {0, 83}},
        KeyCase{"KeypadPlus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kNum, {'+', 78}},
        KeyCase{"KeypadMinus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, {'-', 74}},
        KeyCase{"Keypad8WithoutNumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, {0, 72}},
        KeyCase{"Keypad4WithoutNumLock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, {0, 75}},
        KeyCase{"Keypad6WithoutNumLock", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, {0, 77}},
        KeyCase{"Keypad2WithoutNumLock", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, {0, 80}},
        KeyCase{"KeypadPeriodWithoutNumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, {0, 83}},
        KeyCase{"AltQ", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, {0, 16}},
        KeyCase{"AltP", SDLK_p, SDL_SCANCODE_P, KMOD_LALT, {0, 25}},
        KeyCase{"AltA", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, {0, 30}},
        KeyCase{"AltL", SDLK_l, SDL_SCANCODE_L, KMOD_RALT, {0, 38}},
        KeyCase{"AltZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LALT, {0, 44}},
        KeyCase{"AltM", SDLK_m, SDL_SCANCODE_M, KMOD_LALT, {0, 50}},
        // The scan code goes by the key's place: the key where US keyboards have Y gives 21 under any layout.
        KeyCase{"AltYOnAGermanLayout", SDLK_z, SDL_SCANCODE_Y, KMOD_LALT, {0, 21}}),
    testing_support::CaseName());

// Scan codes run along each keyboard row from the row's first: "e" is at index 2 of the top row,
// so 16 + 2 = 18, and "m" at index 6 of the bottom row, so 44 + 6 = 50.
TEST(KeyMap, EveryLetterHasItsScanCode) {
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      // SDL numbers its letter scancodes alphabetically, so the distance from 'a' finds the key:
      // "q" is SDL_SCANCODE_A + 16.
      const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (rows[r][i] - 'a'));
      EXPECT_EQ(backends::sdl::letter_scan_code(sc), first[r] + static_cast<int>(i)) << rows[r][i];
    }
  }
  // A key that is not a letter gives 0, here the digit 1.
  EXPECT_EQ(backends::sdl::letter_scan_code(SDL_SCANCODE_1), 0);
}

TEST(KeyMap, KeysWithACharacterComeAsText) {
  // A letter, a digit, the keypad's digits with Num Lock: their KEYDOWN gives nothing, their text gives them.
  for (const auto& [sym, sc, mod] :
       {std::tuple{SDLK_j, SDL_SCANCODE_J, KMOD_NONE}, std::tuple{SDLK_1, SDL_SCANCODE_1, KMOD_NONE},
        std::tuple{SDLK_j, SDL_SCANCODE_J, KMOD_LSHIFT}, std::tuple{SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM},
        std::tuple{SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE}}) {
    const auto a = map_key_down(key_down(sym, sc, static_cast<Uint16>(mod)));
    EXPECT_FALSE(a.key.has_value()) << SDL_GetKeyName(sym);
    // Swallowing the text here would lose the key altogether, as the press gave nothing.
    EXPECT_FALSE(a.swallow_text) << SDL_GetKeyName(sym);
  }
}

TEST(KeyMap, AltEnterTogglesFullscreenOnceAndGivesTheGameNothing) {
  for (const SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER}) {
    // Both keys are sent with the main Enter's scancode, so the keypad's is told apart by its
    // symbol alone.
    const auto a = map_key_down(key_down(k, SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_TRUE(a.toggle_fullscreen);
    EXPECT_FALSE(a.key.has_value());
    // The last argument marks a repeat. If repeats toggled too, holding the keys would flip the
    // window back and forth.
    const auto held = map_key_down(key_down(k, SDL_SCANCODE_RETURN, KMOD_LALT, 1));
    EXPECT_FALSE(held.toggle_fullscreen);
    EXPECT_FALSE(held.key.has_value());
  }
}

struct TextCase {
  const char* name;  // the test's name
  const char* utf8;
  // The code page 437 bytes expected, in order; empty when the text must give nothing.
  std::vector<std::uint8_t> want;
};

class TypedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TypedText, GivesCodePage437Characters) {
  const auto& c = GetParam();
  std::vector<std::uint8_t> got;
  for (const KeyStroke& k : map_text_input(text(c.utf8))) {
    // Typed characters carry no scan code, unlike the strokes from map_key_down.
    EXPECT_EQ(k.scan, 0);
    got.push_back(k.ch);
  }
  // Comparing the whole list catches a lost, an extra or a misplaced character alike.
  EXPECT_EQ(got, c.want) << c.utf8;
}

// The bytes C3 A9 are U+00E9, é, which the code page has at 0x82. The left arrow stands at 27
// there, which the game would read as Esc. In the malformed case FF can start no character and the
// closing C3 lacks its second byte, so only the x between them is left.
INSTANTIATE_TEST_SUITE_P(
    Text, TypedText,
    ::testing::Values(
        TextCase{"SmallJ", "j", {'j'}}, TextCase{"CapitalJ", "J", {'J'}}, TextCase{"Plus", "+", {'+'}},
        TextCase{"Minus", "-", {'-'}}, TextCase{"Space", " ", {' '}}, TextCase{"Tilde", "~", {'~'}},
        // Hungarian letters the code page has: é á ö ü ó í ú, and É Ö Ü.
        TextCase{"SmallEAcute", "\xC3\xA9", {0x82}}, TextCase{"SmallAAcute", "\xC3\xA1", {0xA0}},
        TextCase{"SmallODiaeresis", "\xC3\xB6", {0x94}}, TextCase{"SmallUDiaeresis", "\xC3\xBC", {0x81}},
        TextCase{"SmallOAcute", "\xC3\xB3", {0xA2}}, TextCase{"SmallIAcute", "\xC3\xAD", {0xA1}},
        TextCase{"SmallUAcute", "\xC3\xBA", {0xA3}}, TextCase{"CapitalEAcute", "\xC3\x89", {0x90}},
        TextCase{"CapitalODiaeresis", "\xC3\x96", {0x99}}, TextCase{"CapitalUDiaeresis", "\xC3\x9C", {0x9A}},
        // And those it lacks (\xC5\x91 and \xC5\xB1, the long double-accented o and u; the euro sign):
        // nothing.
        TextCase{"SmallODoubleAcuteGivesNothing", "\xC5\x91", {}},
        TextCase{"SmallUDoubleAcuteGivesNothing", "\xC5\xB1", {}},
        TextCase{"EuroSignGivesNothing", "\xE2\x82\xAC", {}},
        // Characters the code page shows in its control positions would be control keys: nothing.
        TextCase{"LeftArrowGivesNothing", "\xE2\x86\x90", {}},
        TextCase{"SmileyGivesNothing", "\xE2\x98\xBA", {}},
        // Several at once (an input method), and malformed bytes skipped.
        TextCase{"SeveralAtOnce", "ab\xC3\xA9", {'a', 'b', 0x82}},
        TextCase{"MalformedBytesSkipped", "\xFFx\xC3", {'x'}}),
    testing_support::CaseName());

}  // namespace
