// A recording of a session: the input the game receives, written as it comes as a script of the headless
// runner (script.h), each line in one write of its own, so that a run that is killed leaves a valid script
// up to its last event; a line that a full disk cuts short is taken back, so the file holds whole lines.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/status.h"
#include "session/script.h"

namespace session {

class SessionRecorder : public platform::InputObserver {
 public:
  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates the file and writes its first lines: a comment, then the settings of the run.
  platform::Status open(const std::string& path, const ScriptSettings& settings);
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
  platform::Status close();

 private:
  void line(const std::string& text);

  platform::Status failure() const;

  platform::files::LineFile out_;
  std::string path_;
  bool good_ = true;
  bool told_ = false;  // the failure has been said
};

// The script line of one input event at `at` and `call` ("at 1500 key j", "at 1500@2 key j"); a comment for
// a key that has no name.
std::string script_line(platform::Micros at, int call, const platform::InputEvent& ev);

}  // namespace session
