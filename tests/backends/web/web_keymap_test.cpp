/*
 * Checks how map_key_down turns one browser key event into input for the game. Each test builds a
 * DomKey with dom(), sets modifier flags where the case needs them, and looks at the result: an
 * optional KeyStroke (character, then scan code), whether the key is consumed, that is, kept from
 * the browser, and whether fullscreen toggles. A key can reach the game without being consumed, or
 * be consumed without reaching it, so the two are checked separately. The tests share no state and
 * can run in any order.
 */
#include "backends/web/web_keymap.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "platform/scan_codes.h"

namespace {

using backends::web::DomKey;
using backends::web::map_key_down;
using platform::KeyStroke;

// Fills in only the two names of the event; a test that needs shift, ctrl, alt or repeat sets it
// on the returned value.
DomKey dom(std::string_view key, std::string_view code) {
  DomKey k;
  k.key = key;
  k.code = code;
  return k;
}

TEST(WebKeymap, NamedKeysGiveTheirCharacterAndScanCode) {
  EXPECT_EQ(map_key_down(dom("Escape", "Escape")).key, platform::kEscKey);
  EXPECT_EQ(map_key_down(dom("Enter", "Enter")).key, platform::kEnterKey);
  EXPECT_EQ(map_key_down(dom("Backspace", "Backspace")).key, platform::kBackspaceKey);
  DomKey shifted = dom("Backspace", "Backspace");
  shifted.shift = true;
  EXPECT_EQ(map_key_down(shifted).key, platform::kShiftBackspaceKey);
  EXPECT_EQ(map_key_down(dom("Tab", "Tab")).key, platform::kTabKey);
}

TEST(WebKeymap, CursorKeysGiveZeroAndTheirScanCode) {
  EXPECT_EQ(map_key_down(dom("ArrowUp", "ArrowUp")).key, (KeyStroke{0, 72}));
  EXPECT_EQ(map_key_down(dom("ArrowDown", "ArrowDown")).key, (KeyStroke{0, 80}));
  EXPECT_EQ(map_key_down(dom("ArrowLeft", "ArrowLeft")).key, (KeyStroke{0, 75}));
  EXPECT_EQ(map_key_down(dom("ArrowRight", "ArrowRight")).key, (KeyStroke{0, 77}));
  EXPECT_EQ(map_key_down(dom("PageUp", "PageUp")).key, (KeyStroke{0, 73}));
  EXPECT_EQ(map_key_down(dom("Delete", "Delete")).key, (KeyStroke{0, 83}));
}

// The two names disagree here: the code says which key was pressed, the key what it means without
// Num Lock. The meaning decides, so Numpad8 gives 72 like the up arrow, and the middle key, which
// has no direction, gives no stroke.
TEST(WebKeymap, KeypadWithoutNumLockIsTheCursorKeys) {
  EXPECT_EQ(map_key_down(dom("ArrowUp", "Numpad8")).key, (KeyStroke{0, 72}));
  EXPECT_EQ(map_key_down(dom("Home", "Numpad7")).key, (KeyStroke{0, 71}));
  EXPECT_FALSE(map_key_down(dom("Clear", "Numpad5")).key.has_value());
}

// Here the code matters: "+" from NumpadAdd carries a scan code, while "+" from Equal, in the
// typed characters' test below, has 0.
TEST(WebKeymap, KeypadPlusAndMinusKeepTheirScanCodes) {
  EXPECT_EQ(map_key_down(dom("+", "NumpadAdd")).key, (KeyStroke{'+', platform::kScanKeypadPlus}));
  EXPECT_EQ(map_key_down(dom("-", "NumpadSubtract")).key, (KeyStroke{'-', platform::kScanKeypadMinus}));
}

// F1 to F10 run without a gap, 59 + 9 = 68, but F12 is 134 and not 70, so one offset cannot serve
// them all.
TEST(WebKeymap, FunctionKeys) {
  EXPECT_EQ(map_key_down(dom("F1", "F1")).key, (KeyStroke{0, 59}));
  EXPECT_EQ(map_key_down(dom("F10", "F10")).key, (KeyStroke{0, 68}));
  EXPECT_EQ(map_key_down(dom("F12", "F12")).key, (KeyStroke{0, 134}));
}

TEST(WebKeymap, TypedCharactersAreTextWithScanCodeZero) {
  EXPECT_EQ(map_key_down(dom("j", "KeyJ")).key, (KeyStroke{'j', 0}));
  EXPECT_EQ(map_key_down(dom("J", "KeyJ")).key, (KeyStroke{'J', 0}));
  EXPECT_EQ(map_key_down(dom(" ", "Space")).key, (KeyStroke{' ', 0}));
  EXPECT_EQ(map_key_down(dom("+", "Equal")).key, (KeyStroke{'+', 0}));
}

// Both letters take two bytes in UTF-8, so the text has to be decoded to one character before the
// code page is looked up; ö becomes the single byte 148.
TEST(WebKeymap, NonAsciiCharactersTakeTheirCodePage437Code) {
  EXPECT_EQ(map_key_down(dom("ö", "Semicolon")).key, (KeyStroke{148, 0}));
  EXPECT_EQ(map_key_down(dom("é", "Digit2")).key, (KeyStroke{130, 0}));
}

TEST(WebKeymap, CharactersTheCodePageLacksAreDroppedButConsumed) {
  const auto a = map_key_down(dom("ő", "BracketLeft"));
  EXPECT_FALSE(a.key.has_value());
  EXPECT_TRUE(a.consumed);
}

// Alt replaces the character with 0 and fills in the scan code, the reverse of a plain "d", which
// would be typed text with scan code 0.
TEST(WebKeymap, AltLetterGivesTheLetterKeysScanCode) {
  DomKey k = dom("d", "KeyD");
  k.alt = true;
  EXPECT_EQ(map_key_down(k).key, (KeyStroke{0, 32}));
}

TEST(WebKeymap, CtrlLetterGivesNothingAndLeavesTheBrowserItsShortcut) {
  DomKey k = dom("r", "KeyR");
  k.ctrl = true;
  const auto a = map_key_down(k);
  EXPECT_FALSE(a.key.has_value());
  EXPECT_FALSE(a.consumed);
}

// The game sees these keys, but the browser keeps its own action for them: only keys the game acts on are
// taken from it.
TEST(WebKeymap, TheBrowsersOwnKeysReachTheGameAndKeepTheirAction) {
  struct Case {
    std::string_view key, code;
    bool alt;
    KeyStroke stroke;
  };
  // Alt changes only who keeps the arrow: the stroke is still 75 or 77, but plain ArrowLeft must
  // be consumed in the next test.
  for (const Case& c :
       {Case{"Tab", "Tab", false, platform::kTabKey}, Case{"F6", "F6", false, KeyStroke{0, 64}},
        Case{"F5", "F5", false, KeyStroke{0, 63}}, Case{"F1", "F1", false, KeyStroke{0, 59}},
        Case{"F12", "F12", false, KeyStroke{0, 134}}, Case{"ArrowLeft", "ArrowLeft", true, KeyStroke{0, 75}},
        Case{"ArrowRight", "ArrowRight", true, KeyStroke{0, 77}}}) {
    DomKey k = dom(c.key, c.code);
    k.alt = c.alt;
    const auto a = map_key_down(k);
    EXPECT_EQ(a.key, c.stroke) << c.key;
    EXPECT_FALSE(a.consumed) << c.key;
  }
}

TEST(WebKeymap, KeysTheGameActsOnAreTakenFromTheBrowser) {
  for (const auto& [key, code] :
       std::initializer_list<std::pair<std::string_view, std::string_view>>{{"F10", "F10"},
                                                                            {"PageUp", "PageUp"},
                                                                            {"ArrowLeft", "ArrowLeft"},
                                                                            {"ArrowDown", "ArrowDown"},
                                                                            {"Escape", "Escape"},
                                                                            {"Enter", "Enter"},
                                                                            {" ", "Space"},
                                                                            {"j", "KeyJ"},
                                                                            {"+", "NumpadAdd"}}) {
    EXPECT_TRUE(map_key_down(dom(key, code)).consumed) << key;
  }
  // Checked outside the loop because its pairs carry no modifiers.
  DomKey k = dom("d", "KeyD");
  k.alt = true;
  EXPECT_TRUE(map_key_down(k).consumed);
}

// AltGr can arrive as Ctrl and Alt together, so this pair must be recognised before the rules for
// either one alone, which would drop the "@" or turn it into a scan code.
TEST(WebKeymap, AltGrCharactersAreTyped) {
  DomKey k = dom("@", "KeyV");
  k.ctrl = true;
  k.alt = true;
  EXPECT_EQ(map_key_down(k).key, (KeyStroke{'@', 0}));
}

TEST(WebKeymap, AltEnterAndF11ToggleFullscreenAndGiveNoKey) {
  DomKey k = dom("Enter", "Enter");
  k.alt = true;
  auto a = map_key_down(k);
  EXPECT_TRUE(a.toggle_fullscreen);
  EXPECT_FALSE(a.key.has_value());
  a = map_key_down(dom("F11", "F11"));
  EXPECT_TRUE(a.toggle_fullscreen);
  EXPECT_FALSE(a.key.has_value());
  // Still Alt+Enter, now as the auto-repeat of a held key, which would otherwise flip fullscreen
  // back and forth.
  k.repeat = true;
  EXPECT_FALSE(map_key_down(k).toggle_fullscreen);
}

// The key's name is a word such as "Shift", which must not be taken for typed text.
TEST(WebKeymap, ModifierKeysAloneGiveNothing) {
  EXPECT_FALSE(map_key_down(dom("Shift", "ShiftLeft")).key.has_value());
  EXPECT_FALSE(map_key_down(dom("Control", "ControlLeft")).key.has_value());
}

}  // namespace
