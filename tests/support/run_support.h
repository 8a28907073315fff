// Whole runs of the program in this process, through the headless runner.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/types.h"
#include "run/program_run.h"
#include "screen/controls.h"
#include "support/trace_reader.h"
#include "texts/texts.h"

namespace flow_test {

struct RunResult {
  int code = -1;
  std::string trace;  // the JSON Lines as written
  std::vector<TraceEvent> events;
  std::string out;  // what went to standard output (UTF-8)

  std::vector<TraceEvent> of(const std::string& ev) const;
  int count(const std::string& ev) const;
};

struct RunSetup {
  std::filesystem::path data;
  platform::TimeOfDay clock{};
  std::vector<std::string> args = {"amoba"};
  // When set, the trace goes to this stream instead of being kept (RunResult::trace stays empty).
  std::ostream* trace_stream = nullptr;
  // Called at each snapshot (no file is written).
  std::function<void(const std::string& name, const platform::Machine& m)> on_snap;
  // When set, what the speaker plays is written there as a WAV file.
  std::string wav_path;
  // The controls the program is started with.
  screen::Controls controls = screen::Controls::classic();
  // The language, with its own data files from the data directory's folder of its code.
  texts::Language language = texts::kDefaultLanguage;
  // When set, told of every input event the program receives.
  platform::InputObserver* input_observer = nullptr;
  // When set, points at the run while it runs (and at nothing before and after); its program() is the
  // program's state while the program runs.
  const run::Run** live = nullptr;
  // The trace keeps what is said of the game (`say` lines), as --announce asks.
  bool announce = false;
  // The pieces as --pieces chooses them.
  screen::Pieces pieces = screen::Pieces::plain;
};

// Parses the script (a parse error is a test failure) and runs the whole program on it.
RunResult run_script(const std::string& script, const RunSetup& setup);

}  // namespace flow_test
