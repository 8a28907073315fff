// A recording of a session: the input the game receives, written as it comes as a script of the headless
// runner (script.h), each line in one write of its own, so that a run that is killed leaves a valid script
// up to its last event; a line that a full disk cuts short is taken back, so the file holds whole lines.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/status.h"
#include "platform/machine.h"
#include "session/script.h"

namespace session {

class SessionRecorder : public platform::InputObserver {
 public:
  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates the file and writes its first lines: a comment, then the settings of the run.
  host::Status open(const std::string& path, const ScriptSettings& settings);
  bool is_open() const { return out_.is_open(); }
  // False once a line could not be written.
  bool good() const { return good_; }
  const std::string& path() const { return path_; }

  void input(platform::Micros at, int call, const platform::InputEvent& ev) override;
  void clock_jump(platform::Micros from, int call, platform::Micros to) override;

  // The run ends with `code`: a recording that could not be written turns 0 into 74 (said once on standard
  // error), before the trace's exit line gives the code.
  int closing(int code) override;

  // Closes the file; the reason when something could not be written.
  host::Status close();

 private:
  void line(const std::string& text);

  host::Status failure() const;

  host::LineFile out_;
  std::string path_;
  bool good_ = true;
  bool told_ = false;  // the failure has been said
};

// A recording kept in memory (the page's, which has no file to write), bounded: past `max_bytes` it keeps
// its start and says so in a last comment line, and takes nothing more.
class MemoryRecorder : public platform::InputObserver {
 public:
  MemoryRecorder(const ScriptSettings& settings, std::size_t max_bytes);

  void input(platform::Micros at, int call, const platform::InputEvent& ev) override;
  void clock_jump(platform::Micros from, int call, platform::Micros to) override;

  // The recording so far: a script of the headless runner, never longer than the bound.
  const std::string& text() const { return text_; }
  // Whether the session went on past the bound: the recording holds only its start.
  bool cut() const { return cut_; }

 private:
  void line(const std::string& text);

  std::string text_;
  std::size_t max_bytes_;
  bool cut_ = false;
};

// A recording's first lines: a comment, then the settings of the run.
std::vector<std::string> recording_header(const ScriptSettings& settings);
// The last line of a recording cut at its bound.
std::string recording_cut_line(std::size_t max_bytes);

// The script line of one input event at `at` and `call` ("at 1500 key j", "at 1500@2 key j"); a comment for
// a key that has no name.
std::string script_line(platform::Micros at, int call, const platform::InputEvent& ev);
// The script line of a jump of the clock ("at 7174.859@4 skip 7185.559").
std::string skip_line(platform::Micros from, int call, platform::Micros to);

}  // namespace session
