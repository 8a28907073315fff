// One run of the program: the backend, the machine, the game's state, the trace and the recording of the
// session, made in one place for the window, the headless and the browser runs, and ended in one order.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/program.h"
#include "host/files.h"
#include "host/line_file_stream.h"
#include "opponent/levels.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "platform/trace_writer.h"
#include "platform/types.h"
#include "screen/controls.h"
#include "session/recorder.h"
#include "session/replay_backend.h"
#include "session/script.h"
#include "texts/texts.h"

namespace run {

// A recorded session to be played in the run's backend at its pace.
struct Replay {
  session::EventList events;
  platform::TimeOfDay clock{};   // the recording's time of day at its start
  bool ends_on_press = false;    // a click or a tap of the viewer ends it too, as a key does (the page)
  std::function<void()> on_end;  // when set, told once when the recording has run out (the page's mark)
};

// What a run is to be.
struct Plan {
  std::filesystem::path data_dir;      // the data files' directory; empty: the current directory
  std::vector<std::string> arguments;  // the command line (argument 0 is the program)
  screen::Controls controls = screen::Controls::classic();
  // The language of the texts; another than the game's own reads its pictures from the data directory's
  // folder of its code, the Hungarian ones standing in for any missing there (one line on standard error).
  texts::Language language = texts::kDefaultLanguage;
  opponent::Level level = opponent::Level::classic;  // the computer's level
  std::string trace_path;                         // the trace (JSON Lines) is written there; empty: nowhere
  std::ostream* trace_out = nullptr;              // or to this stream, when no path is given
  bool announce = false;                          // the trace keeps what is said of the game (`say` lines)
  screen::Pieces pieces = screen::Pieces::plain;  // marked: a ring and a cross tell the sides apart
  std::string record_path;                        // the session is recorded there; empty: not recorded
  int players = 1;                                // 2: two people on one screen, no computer moves
  game::ResultObserver* results = nullptr;        // told of each game's result against the computer
  platform::InputObserver* input_observer = nullptr;  // told of every input event when nothing is recorded
  std::optional<Replay> replay;                       // when set, the backend shows this recording
};

// Makes the run's backend; nothing when it cannot be made because an output it was asked to write cannot
// be opened (it has said so on standard error).
using BackendMaker = std::function<std::unique_ptr<platform::Backend>()>;

// The run owns its parts and makes them in this order: the backend (and the replay that wraps it), the
// recording, the trace's file (the outputs that write as they open first, so that a run refused at one
// leaves those after it untouched), the machine (which, while it exists, is the current machine, the one
// the platform operations act on), the trace. play() runs the game and takes every way out of it; the parts
// are destroyed in the reverse order with the run.
class Run {
 public:
  Run(Plan plan, const BackendMaker& make_backend);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs the whole program and returns the exit code: the game's own (0 after the shutdown, or a fatal
  // stop's), 128 + the signal after a stop signal, exit_code::kStall when a script ran out while the game
  // waited (traced as `stall`), exit_code::kOutput when a file the run writes could not be written (or,
  // before anything ran, opened). The backend then finishes what it wrote, the trace's last line (`exit`)
  // gives the code, and the trace and the recording are closed. A run is played once; a second call is a
  // logic error.
  int play();

  // Whether the run was refused before the game started (an output could not be opened).
  bool refused() const { return refused_ != 0; }

  // The game's state while the program runs; nothing before and after.
  const game::Program* program() const { return program_ ? &*program_ : nullptr; }
  // Whether the viewer ended the replay (a key, or a press where it ends it) before the recording did.
  bool replay_ended_by_viewer() const { return replayer_ && replayer_->ended_by_viewer(); }

 private:
  int start(const BackendMaker& make_backend);
  int play_game();
  int close_outputs(int code);

  // In the order the parts are made, so that they are destroyed in the reverse one.
  Plan plan_;
  std::unique_ptr<platform::Backend> backend_;
  std::optional<session::ReplayBackend> replayer_;
  session::SessionRecorder recorder_;
  host::LineFileStream trace_file_;
  std::optional<platform::Machine> machine_;
  std::optional<platform::Trace> trace_;
  std::optional<game::Program> program_;
  int refused_ = 0;  // the exit code of a run whose parts could not be made
  bool played_ = false;
};

}  // namespace run
