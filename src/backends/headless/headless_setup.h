// The backend of a headless run: the headless backend driven by a script, with what the run shows written
// out (the text screen's lines, the snapshots as PNG files, the speaker as a WAV file).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/common/window_options.h"
#include "backends/headless/headless_backend.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/types.h"
#include "session/script.h"

namespace backends::headless {

struct HeadlessSetup {
  session::EventList events;
  platform::TimeOfDay clock{};       // the time of day when the run starts
  std::ostream* text_out = nullptr;  // the text screen's lines in UTF-8 (standard output in a run)
  std::filesystem::path snap_dir;    // where snapshots go; empty: the current directory
  // When set, what the speaker plays is written there as a WAV file, on the virtual clock's timeline.
  std::string wav_path;
  backends::common::SpeakerModel wav_model = backends::common::SpeakerModel::filtered;
  // Called at each snapshot instead of writing a PNG file, when set.
  std::function<void(const std::string& name, const platform::Machine& m)> on_snap;
};

// The backend of a headless run. A snapshot that cannot be written ends the run (host::OutputFailed);
// the WAV file is finished when the backend finishes, before the trace's exit line. Nothing (said on
// standard error) when the WAV file cannot be created.
std::unique_ptr<platform::Backend> make_backend(const HeadlessSetup& setup);

}  // namespace backends::headless
