// The headless runner: the whole program on the headless backend, driven by a script, with a trace.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/types.h"
#include "platform/window_options.h"
#include "session/script.h"

namespace backends::headless {

struct HeadlessRun {
  std::filesystem::path data_dir;      // the data files' directory; empty: the current directory
  std::vector<std::string> arguments;  // the command line (argument 0 is the program)
  std::vector<session::ScriptEvent> events;
  platform::TimeOfDay clock{};       // the time of day when the run starts
  std::ostream* trace = nullptr;     // JSON Lines, when set
  std::ostream* text_out = nullptr;  // the text screen's lines in UTF-8 (standard output in a run)
  std::filesystem::path snap_dir;    // where snapshots go; empty: the current directory
  // When set, what the speaker plays is written there as a WAV file, on the virtual clock's timeline.
  std::string wav_path;
  platform::SpeakerModel wav_model = platform::SpeakerModel::filtered;
  // Called at each snapshot instead of writing a PNG file, when set.
  std::function<void(const std::string& name, const platform::Machine& m)> on_snap;
  // When set, told of every input event the program receives (a recording of the run).
  platform::InputObserver* input_observer = nullptr;
  // Called once the backend is attached and before the program starts (settings of the backend).
  std::function<void(HeadlessBackend& backend)> configure;
};

// Runs `program` (the whole program, returning its exit code) on a machine of its own and a headless backend.
// Returns the program's exit code, or exit_code::kStall when the script ran out while the program waited
// (traced as `stall` and `exit`), or exit_code::kOutput when a snapshot or the WAV file could not be
// written (said on standard error).
int run_headless(const HeadlessRun& run, const std::function<int()>& program);

}  // namespace backends::headless
