/*
 * Writes a session as text, one line for each input event or jump of the clock. open() comes first
 * and puts the settings at the top; input() and clock_jump() then add lines, and close() tells
 * whether all of it was written. Everything goes through line(), which remembers the first failure
 * in good_, so the calls in between report nothing.
 */
#include "platform/headless/recorder.h"

namespace platform::headless {
namespace {

const char* button_name(MouseButton b) {
  switch (b) {
    case MouseButton::left:
      return "left";
    case MouseButton::right:
      return "right";
    case MouseButton::middle:
      return "middle";
  }
  return "left";
}

}  // namespace

std::string script_line(Micros at, int call, const InputEvent& ev) {
  std::string out = "at " + format_time(at, call) + " ";
  switch (ev.kind) {
    case InputEvent::Kind::key:
      // A key that no script name fits is kept as a comment line with its two codes, so the
      // recording shows that it was pressed.
      if (const auto name = name_of_key(ev.key)) return out + "key " + *name;
      return "# at " + format_time(at, call) + " a key with no name: character " + std::to_string(ev.key.ch) +
             ", scan code " + std::to_string(ev.key.scan);
    case InputEvent::Kind::mouse_move:
      return out + "mouse " + std::to_string(ev.x) + " " + std::to_string(ev.y);
    case InputEvent::Kind::button_down:
      return out + "press " + button_name(ev.button);
    case InputEvent::Kind::button_up:
      return out + "release " + button_name(ev.button);
    case InputEvent::Kind::quit:
      return out + "quit";
  }
  return "#";
}

Status SessionRecorder::open(const std::string& path, const ScriptSettings& settings) {
  path_ = path;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return failure("cannot write the recording " + path);
  line("# a recorded session: amoba --headless --script FILE replays it, amoba --replay FILE shows it");
  if (settings.clock) line("clock " + format_clock(*settings.clock));
  if (settings.grey) line("grey");
  if (!settings.controls.empty()) line("controls " + settings.controls);
  if (!good_) return failure("cannot write the recording " + path);
  return std::nullopt;
}

void SessionRecorder::line(const std::string& text) {
  if (!out_.is_open() || !good_) return;
  out_ << text << '\n';
  // Flushed line by line, so that a run that ends abruptly still leaves the lines before it in the
  // file.
  out_.flush();
  if (!out_) good_ = false;
}

void SessionRecorder::input(Micros at, int call, const InputEvent& ev) {
  line(script_line(at, call, ev));
}

void SessionRecorder::clock_jump(Micros from, int call, Micros to) {
  line("at " + format_time(from, call) + " skip " + format_time(to));
}

Status SessionRecorder::close() {
  if (!out_.is_open()) return std::nullopt;
  out_.close();
  // The failure of an earlier line is reported here too, since line() returns nothing.
  if (!good_ || out_.fail()) return failure("cannot write the recording " + path_);
  return std::nullopt;
}

}  // namespace platform::headless
