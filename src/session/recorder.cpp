#include "session/recorder.h"

namespace session {
namespace {

const char* button_name(platform::MouseButton b) {
  switch (b) {
    case platform::MouseButton::left:
      return "left";
    case platform::MouseButton::right:
      return "right";
    case platform::MouseButton::middle:
      return "middle";
  }
  return "left";
}

}  // namespace

std::string script_line(platform::Micros at, int call, const platform::InputEvent& ev) {
  std::string out = "at " + format_time(at, call) + " ";
  switch (ev.kind) {
    case platform::InputEvent::Kind::key:
      if (const auto name = name_of_key(ev.key)) return out + "key " + *name;
      return "# at " + format_time(at, call) + " a key with no name: character " + std::to_string(ev.key.ch) +
             ", scan code " + std::to_string(ev.key.scan);
    case platform::InputEvent::Kind::mouse_move:
      return out + "mouse " + std::to_string(ev.x) + " " + std::to_string(ev.y);
    case platform::InputEvent::Kind::button_down:
      return out + "press " + button_name(ev.button);
    case platform::InputEvent::Kind::button_up:
      return out + "release " + button_name(ev.button);
    case platform::InputEvent::Kind::quit:
      return out + "quit";
  }
  return "#";
}

platform::Status SessionRecorder::open(const std::string& path, const ScriptSettings& settings) {
  path_ = path;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return platform::failure("cannot write the recording " + path);
  line("# a recorded session: amoba --headless --script FILE replays it, amoba --replay FILE shows it");
  if (settings.clock) line("clock " + format_clock(*settings.clock));
  if (settings.grey) line("grey");
  if (!settings.controls.empty()) line("controls " + settings.controls);
  if (!settings.language.empty()) line("lang " + settings.language);
  if (!good_) return platform::failure("cannot write the recording " + path);
  return std::nullopt;
}

void SessionRecorder::line(const std::string& text) {
  if (!out_.is_open() || !good_) return;
  out_ << text << '\n';
  out_.flush();
  if (!out_) good_ = false;
}

void SessionRecorder::input(platform::Micros at, int call, const platform::InputEvent& ev) {
  line(script_line(at, call, ev));
}

void SessionRecorder::clock_jump(platform::Micros from, int call, platform::Micros to) {
  line("at " + format_time(from, call) + " skip " + format_time(to));
}

platform::Status SessionRecorder::close() {
  if (!out_.is_open()) return std::nullopt;
  out_.close();
  if (!good_ || out_.fail()) return platform::failure("cannot write the recording " + path_);
  return std::nullopt;
}

}  // namespace session
