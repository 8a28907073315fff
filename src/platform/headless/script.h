// The script of a headless run: one timed input event a line.
//
//   at MS key K        K: one character, or esc, space, enter, backspace, tab, up, down, left, right,
//                      home, end, pgup, pgdn, ins, del, f1..f12, alt+LETTER
//   at MS mouse X Y    the pointer to X (0..639) and Y (0..199), the mouse driver's units
//   at MS press B      B: left, right or middle
//   at MS release B
//   at MS snap NAME    the screen, with the palette in force, is written as NAME.png
//   at MS quit         the window is closed
//
// MS counts virtual milliseconds from the start; the events come in non-decreasing time order. '#' starts
// a comment wherever a word may begin, except as the one-character key ("at 5 key #" types '#').
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/key_queue.h"

namespace platform::headless {

// What is wrong with a script, and where: "FILE:LINE: message".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(where(file, line) + message), line_(line) {}
  int line() const { return line_; }

 private:
  static std::string where(const std::string& file, int line);
  int line_;
};

// The key a script names, as the PC's keyboard delivers it; nothing when the name is unknown.
std::optional<KeyStroke> key_by_name(std::string_view name);

// Parses a whole script; `file` names it in error messages.
std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file);

// Reads and parses a script file; a file that cannot be read is a ScriptError too (line 0).
std::vector<ScriptEvent> load_script(const std::string& path);

}  // namespace platform::headless
