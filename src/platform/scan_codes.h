// The PC keyboard's scan codes, and the keys as the keyboard delivers them: a character with its scan code,
// or character 0 and the scan code for a key without a character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/key_queue.h"

namespace platform {

constexpr std::uint8_t kScanEsc = 1;
constexpr std::uint8_t kScanMinus = 12;
constexpr std::uint8_t kScanEquals = 13;  // the key of '=' and '+'
constexpr std::uint8_t kScanBackspace = 14;
constexpr std::uint8_t kScanTab = 15;
constexpr std::uint8_t kScanEnter = 28;
constexpr std::uint8_t kScanSpace = 57;
constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPageUp = 73;
constexpr std::uint8_t kScanKeypadMinus = 74;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanKeypadPlus = 78;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPageDown = 81;
constexpr std::uint8_t kScanInsert = 82;
constexpr std::uint8_t kScanDelete = 83;
constexpr std::uint8_t kScanF11 = 133;
constexpr std::uint8_t kScanF12 = 134;

// The letter keys a..z by their place on the keyboard: Q..P 16..25, A..L 30..38, Z..M 44..50.
constexpr std::array<std::uint8_t, 26> kScanLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of the letter key (either case), 0 for any other character.
constexpr std::uint8_t scan_of_letter(char c) {
  if (c >= 'a' && c <= 'z') return kScanLetters[static_cast<std::size_t>(c - 'a')];
  if (c >= 'A' && c <= 'Z') return kScanLetters[static_cast<std::size_t>(c - 'A')];
  return 0;
}

// The scan code of the key that types an ASCII character, where the character has an obvious key: the
// letters, the digits of the top row, '-', '=' and '+'; 0 for the others.
constexpr std::uint8_t scan_of_character(std::uint8_t ch) {
  if (const std::uint8_t letter = scan_of_letter(static_cast<char>(ch)); letter != 0) return letter;
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(ch - '1' + 2);
  if (ch == '0') return 11;
  if (ch == '-') return kScanMinus;
  if (ch == '+' || ch == '=') return kScanEquals;
  return 0;
}

// Keys that give a character without a printable glyph.
constexpr KeyStroke kEscKey{27, kScanEsc};
constexpr KeyStroke kEnterKey{13, kScanEnter};
constexpr KeyStroke kBackspaceKey{8, kScanBackspace};
constexpr KeyStroke kTabKey{9, kScanTab};
constexpr KeyStroke kSpaceKey{32, kScanSpace};

// A key without a character.
constexpr KeyStroke key_without_character(std::uint8_t scan_code) {
  return KeyStroke{0, scan_code};
}

// Shift+Backspace, which the PC gave as a plain Backspace: the port delivers it as the Backspace key
// without a character, so that the game can tell it apart.
constexpr KeyStroke kShiftBackspaceKey = key_without_character(kScanBackspace);

}  // namespace platform
