// The script of a headless run: one timed input event a line.
//
//   at MS key K        K: one character, or esc, space, enter, backspace, tab, up, down, left, right,
//                      home, end, pgup, pgdn, ins, del, f1..f12, alt+LETTER
//   at MS mouse X Y    the pointer to X (0..639) and Y (0..199), the mouse driver's units
//   at MS press B      B: left, right or middle
//   at MS release B
//                      mouse, press and release may end in "finger": the pointer is a finger on a touch
//                      screen (a browser's touch), which the game gives the finger's rules
//   at MS snap NAME    the screen, with the palette in force, is written as NAME.png
//   at MS quit         the window is closed
//   at MS skip MS2     the clock, having reached MS, goes on to MS2 (a recorded window run's clock catching
//                      up with real time)
//
// MS counts virtual milliseconds from the start, with up to three decimals (microseconds), and may end in
// "@CALL": the event comes at that time once the program has looked at the clock CALL times at it (as a
// recording notes); the events come in non-decreasing time order. '#' starts a comment wherever a word may
// begin, except as the one-character key ("at 5 key #" types '#'). Before the first event, settings of the
// run may stand, one a line, each at most once:
//
//   clock HH:MM:SS.cc  the time of day at the start
//   grey               the colours in shades of grey (the program's first argument "m")
//   controls NAME      the game's controls
//   lang CODE          the language of the game's texts (hu, en)
//   players N          1: against the computer; 2: two people on one screen
//   level NAME         the computer's level (easy, classic, strong, best)
//
// A recording of a session is such a script (recorder.h).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/printable.h"
#include "platform/key_queue.h"
#include "platform/types.h"
#include "session/input_script.h"

namespace session {

// What is wrong with a script, and where: "FILE:LINE: message".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(host::printable(where(file, line) + message)), line_(line) {}
  int line() const { return line_; }

 private:
  static std::string where(const std::string& file, int line);
  int line_;
};

// The settings a script's first lines may give its run.
struct ScriptSettings {
  std::optional<platform::TimeOfDay> clock;  // the time of day at the start
  bool grey = false;                         // the first argument "m"
  std::string controls;                      // the controls' name; empty when the script names none
  std::string language;                      // the language's code; empty when the script names none
  int players = 0;                           // 1 or 2; 0 when the script names none
  std::string level;                         // the computer's level; empty when the script names none
  // The lines that name them (0: none), for the message when the run knows no such controls, language or
  // level.
  int controls_line = 0;
  int language_line = 0;
  int level_line = 0;
};

struct Script {
  ScriptSettings settings;
  EventList events;
};

// The key a script names, as the PC's keyboard delivers it; nothing when the name is unknown.
std::optional<platform::KeyStroke> key_by_name(std::string_view name);
// The name a script gives the key (key_by_name gives back its character, or its 0 and scan code); nothing
// for a key that has no name.
std::optional<std::string> name_of_key(platform::KeyStroke key);

// A time on the clock as a script writes it: whole milliseconds, with the microseconds as decimals when
// there are any ("1500", "1500.25").
// With a call number above 0, "@CALL" follows ("1500@3").
std::string format_time(platform::Micros t, int call = 0);
// "HH:MM:SS.cc".
std::string format_clock(const platform::TimeOfDay& t);
// Parses "HH:MM:SS.cc" (or "HH:MM:SS") into a time of day; false when it is not one.
bool parse_clock(const std::string& text, platform::TimeOfDay& out);

// Parses a whole script; `file` names it in error messages. A line may be at most 4096 bytes long.
Script read_script(std::string_view text, const std::string& file);
// The events of a whole script.
std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file);

// Reads and parses a script file; a file that cannot be read is a ScriptError too (line 0).
Script read_script_file(const std::string& path);
// The text of a script file, read as read_script_file reads it (ScriptError when it cannot be): all of it,
// or its first `max_bytes` and a little more when it is longer.
std::string read_script_text(const std::string& path, std::size_t max_bytes);
std::vector<ScriptEvent> load_script(const std::string& path);

}  // namespace session
