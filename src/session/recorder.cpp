/*
 * Turns the input events and clock jumps of a running session into lines of script text and stores
 * them in a file or in memory. Both recorders share the same free functions for the header, event
 * and skip lines, so a session gives the same text in either, up to the memory bound. Each
 * recorder passes its lines through its own line(), the one place that appends and that stops for
 * good after a failed write or a full buffer. For the file, closing() and close() share told_, so
 * whichever comes first reports a failed write and the other stays quiet.
 */
#include "session/recorder.h"

#include <cstdio>

#include "host/exit.h"
#include "host/printable.h"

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

// The call number goes with the starting time only; the time skipped to is written without one.
std::string skip_line(platform::Micros from, int call, platform::Micros to) {
  return "at " + format_time(from, call) + " skip " + format_time(to);
}

std::string script_line(platform::Micros at, int call, const platform::InputEvent& ev) {
  std::string out = "at " + format_time(at, call) + " ";
  switch (ev.kind) {
    case platform::InputEvent::Kind::key:
      if (const auto name = name_of_key(ev.key)) return out + "key " + *name;
      // Written as a comment, the key leaves the script readable, but a replay does not receive
      // it.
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
  // A kind not handled above becomes an empty comment, which adds no event to a replay.
  return "#";
}

// A setting left unset (no clock, 0 players, an empty string) gets no line.
std::vector<std::string> recording_header(const ScriptSettings& settings) {
  std::vector<std::string> out = {
      "# a recorded session: amoba --headless --script FILE replays it, amoba --replay FILE shows it"};
  if (settings.clock) out.push_back("clock " + format_clock(*settings.clock));
  if (settings.grey) out.emplace_back("grey");
  if (!settings.controls.empty()) out.push_back("controls " + settings.controls);
  if (!settings.language.empty()) out.push_back("lang " + settings.language);
  if (settings.players != 0) out.push_back("players " + std::to_string(settings.players));
  if (!settings.level.empty()) out.push_back("level " + settings.level);
  return out;
}

std::string recording_cut_line(std::size_t max_bytes) {
  return "# the recording ends here: the session went on, past the " + std::to_string(max_bytes) +
         " bytes that a recording kept in memory may take";
}

MemoryRecorder::MemoryRecorder(const ScriptSettings& settings, std::size_t max_bytes)
    : max_bytes_(max_bytes) {
  for (const std::string& l : recording_header(settings)) line(l);
}

void MemoryRecorder::line(const std::string& text) {
  if (cut_) return;
  // Room is kept for the line that says where the recording ends.
  const std::string last = recording_cut_line(max_bytes_);
  // With a bound of 1000, the closing line and its newline take 109 bytes, so a line is accepted
  // while the text stays within 891.
  if (text_.size() + text.size() + 1 + last.size() + 1 > max_bytes_) {
    cut_ = true;
    // Accepted lines have left this room, so the test fails only when the bound is too small for
    // the first line and the closing one; the text then stays empty.
    if (text_.size() + last.size() + 1 <= max_bytes_) text_ += last + '\n';
    return;
  }
  text_ += text;
  text_ += '\n';
}

void MemoryRecorder::input(platform::Micros at, int call, const platform::InputEvent& ev) {
  line(script_line(at, call, ev));
}

void MemoryRecorder::clock_jump(platform::Micros from, int call, platform::Micros to) {
  line(skip_line(from, call, to));
}

host::Status SessionRecorder::failure() const {
  std::string reason = "cannot write the recording " + host::printable(path_);
  if (out_.error() != 0) reason += ": " + host::error_text(out_.error());
  return host::failure(reason);
}

host::Status SessionRecorder::open(const std::string& path, const ScriptSettings& settings) {
  path_ = path;
  good_ = true;
  told_ = false;
  // A failed open is returned at once and leaves good_ true, so closing() does not report it
  // again.
  if (const int error = out_.open(path); error != 0) {
    return host::failure("cannot write the recording " + host::printable(path) + ": " +
                         host::error_text(error));
  }
  for (const std::string& l : recording_header(settings)) line(l);
  if (!good_) return failure();
  return std::nullopt;
}

void SessionRecorder::line(const std::string& text) {
  if (!out_.is_open() || !good_) return;
  std::string whole = text;
  whole += '\n';
  // After one failed write nothing more is tried, so later events never follow a gap.
  if (!out_.write(whole)) good_ = false;
}

int SessionRecorder::closing(int code) {
  if (good_ || told_) return code;
  told_ = true;
  std::fprintf(stderr, "amoba: --record: %s\n", failure()->reason.c_str());
  // Only a successful run changes its code; one that already failed keeps its own.
  return code == host::exit_code::kOk ? host::exit_code::kOutput : code;
}

void SessionRecorder::input(platform::Micros at, int call, const platform::InputEvent& ev) {
  line(script_line(at, call, ev));
}

void SessionRecorder::clock_jump(platform::Micros from, int call, platform::Micros to) {
  line(skip_line(from, call, to));
}

host::Status SessionRecorder::close() {
  if (!out_.is_open()) return std::nullopt;
  // Closing can fail too, so it comes before the test of good_.
  if (out_.close() != 0) good_ = false;
  if (good_ || told_) return std::nullopt;
  told_ = true;
  return failure();
}

}  // namespace session
