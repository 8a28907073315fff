/*
 * Turns input events and clock jumps into lines of script text and appends them to a file, from
 * which the run can be replayed. Text goes out through line(), which gives up at the first failed
 * write and records that in good_. closing() and close() share told_, so whichever comes first
 * reports the failure and the other keeps quiet. open() has to come before the events, as line()
 * drops text while no file is open.
 */
#include "session/recorder.h"

#include <cstdio>

#include "platform/exit.h"
#include "platform/printable.h"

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

// A move to 10, 20 by a finger at 1500 microseconds gives "at 1.5 mouse 10 20 finger". The line
// for a nameless key starts with '#', so the parser skips it and the rest still replays.
std::string script_line(platform::Micros at, int call, const platform::InputEvent& ev) {
  std::string out = "at " + format_time(at, call) + " ";
  switch (ev.kind) {
    case platform::InputEvent::Kind::key:
      if (const auto name = name_of_key(ev.key)) return out + "key " + *name;
      return "# at " + format_time(at, call) + " a key with no name: character " + std::to_string(ev.key.ch) +
             ", scan code " + std::to_string(ev.key.scan);
    case platform::InputEvent::Kind::mouse_move:
      return out + "mouse " + std::to_string(ev.x) + " " + std::to_string(ev.y) +
             (ev.finger ? " finger" : "");
    case platform::InputEvent::Kind::button_down:
      return out + "press " + button_name(ev.button) + (ev.finger ? " finger" : "");
    case platform::InputEvent::Kind::button_up:
      return out + "release " + button_name(ev.button) + (ev.finger ? " finger" : "");
    case platform::InputEvent::Kind::quit:
      return out + "quit";
  }
  return "#";
}

platform::Status SessionRecorder::failure() const {
  std::string reason = "cannot write the recording " + platform::printable(path_);
  if (out_.error() != 0) reason += ": " + platform::files::error_text(out_.error());
  return platform::failure(reason);
}

platform::Status SessionRecorder::open(const std::string& path, const ScriptSettings& settings) {
  path_ = path;
  good_ = true;
  told_ = false;
  if (const int error = out_.open(path); error != 0) {
    return platform::failure("cannot write the recording " + platform::printable(path) + ": " +
                             platform::files::error_text(error));
  }
  // The settings must precede the events, because the parser refuses a setting after one. Failures
  // stay in good_, so one check after the last line covers them all.
  line("# a recorded session: amoba --headless --script FILE replays it, amoba --replay FILE shows it");
  if (settings.clock) line("clock " + format_clock(*settings.clock));
  if (settings.grey) line("grey");
  if (!settings.controls.empty()) line("controls " + settings.controls);
  if (!settings.language.empty()) line("lang " + settings.language);
  if (!good_) return failure();
  return std::nullopt;
}

// Stopping for good after a failure leaves a recording that ends early, not one with an event
// missing in the middle.
void SessionRecorder::line(const std::string& text) {
  if (!out_.is_open() || !good_) return;
  std::string whole = text;
  whole += '\n';
  if (!out_.write(whole)) good_ = false;
}

int SessionRecorder::closing(int code) {
  if (good_ || told_) return code;
  told_ = true;
  std::fprintf(stderr, "amoba: --record: %s\n", failure()->reason.c_str());
  // Only a successful code is replaced; a run that already failed keeps its own.
  return code == platform::exit_code::kOk ? platform::exit_code::kOutput : code;
}

void SessionRecorder::input(platform::Micros at, int call, const platform::InputEvent& ev) {
  line(script_line(at, call, ev));
}

void SessionRecorder::clock_jump(platform::Micros from, int call, platform::Micros to) {
  line("at " + format_time(from, call) + " skip " + format_time(to));
}

platform::Status SessionRecorder::close() {
  if (!out_.is_open()) return std::nullopt;
  // Closing can itself fail, so its result counts as a write failure too.
  if (out_.close() != 0) good_ = false;
  if (good_ || told_) return std::nullopt;
  told_ = true;
  return failure();
}

}  // namespace session
