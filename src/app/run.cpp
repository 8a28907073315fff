#include "app/run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <utility>
#include <string>
#include <system_error>
#include <vector>

#include "game/main_program.h"
#include "platform/data_search.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/printable.h"
#include "backends/common/speaker_recorder.h"
#include "session/recorder.h"
#include "session/replay_backend.h"
#include "backends/headless/runner.h"
#include "session/script.h"
#include "platform/machine.h"
#include "platform/stop_signal.h"
#include "platform/trace.h"
#include "screen/controls.h"

#ifdef AMOBA_HAVE_SDL
#include "backends/sdl/sdl_backend.h"
#else
#include "app/no_window.h"
#endif

namespace {

std::filesystem::path program_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// The data directory: the one named on the command line, else the first place that holds any of the files.
// The game then reads each file from there, and a file missing there is reported as the game reports it.
std::optional<std::filesystem::path> choose_data_dir(const app::Options& options) {
  if (!options.data_dir.empty()) return std::filesystem::path(options.data_dir);
  platform::DataSearch search;
  std::error_code ec;
  search.current_dir = std::filesystem::current_path(ec);
  search.program_dir = program_dir();
  search.getenv = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  };
  search.installed_dir = AMOBA_DATADIR;
  if (auto dir = platform::find_data_dir(search)) return dir;
  std::cerr << "amoba: cannot find the data files: none of ";
  bool first = true;
  for (const auto& name : platform::data_file_names()) {
    std::cerr << (first ? "" : ", ") << name;
    first = false;
  }
  std::cerr << " is in any of these places:\n";
  for (const auto& dir : platform::data_dir_candidates(search)) std::cerr << "  " << dir.string() << "\n";
  std::cerr << "Name their directory with --data DIR.\n";
  return std::nullopt;
}

// An output the run may not write: one that is no file to write (a directory, a FIFO, a socket), one that
// cannot be made or written (a missing directory, no permission), or the script the run reads. Said on
// standard error; true when refused.
bool refused_output(const char* option, const std::string& path, const std::string& script) {
  if (path.empty()) return false;
  if (!script.empty() && platform::files::same_file(path, script)) {
    std::cerr << "amoba: " << option << ": " << platform::printable(path) << " is the script being read\n";
    return true;
  }
  if (const int error = platform::files::check_writable(path); error != 0) {
    std::cerr << "amoba: " << option << ": cannot write " << platform::printable(path) << ": "
              << platform::files::error_text(error) << "\n";
    return true;
  }
  return false;
}

// Whether two outputs name one file (by name, or through a link to a file that is there).
bool same_output(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() &&
         (a == b || platform::files::same_file(a, b) ||
          platform::files::target_of(a) == platform::files::target_of(b));
}

// The files a run reads or writes by name, each with its option.
struct NamedFile {
  const char* option;
  const std::string& path;
};

// The run's outputs, checked before anything is written: none may be the script being read (`script`,
// empty when there is none), none may be no file to write, and no two may name one file.
bool outputs_refused(const app::Options& options, const std::string& script) {
  if (refused_output("--trace", options.trace, script) ||
      refused_output("--wav", options.sound.wav_path, script) ||
      refused_output("--record", options.record, script)) {
    return true;
  }
  const struct {
    const char* first;
    const std::string& a;
    const char* second;
    const std::string& b;
  } pairs[] = {{"--trace", options.trace, "--wav", options.sound.wav_path},
               {"--trace", options.trace, "--record", options.record},
               {"--record", options.record, "--wav", options.sound.wav_path}};
  for (const auto& p : pairs) {
    if (same_output(p.a, p.b)) {
      std::cerr << "amoba: " << p.first << " and " << p.second << " name the same file "
                << platform::printable(p.a) << "\n";
      return true;
    }
  }
  return false;
}

// A snapshot is written under a new name and renamed into place: it takes the name it is given, so it may
// not be given the name of the script or of another output. Checked for every snapshot of the script
// before the run; said on standard error, true when one is refused.
bool snapshots_refused(const app::Options& options, const session::EventList& events) {
  const NamedFile files[] = {{"the script", options.script},
                             {"the trace (--trace)", options.trace},
                             {"the WAV file (--wav)", options.sound.wav_path},
                             {"the recording (--record)", options.record}};
  std::vector<std::pair<std::string, const NamedFile*>> places;
  for (const NamedFile& f : files) {
    if (f.path.empty()) continue;
    places.emplace_back(platform::files::place_of(f.path), &f);
    places.emplace_back(platform::files::target_of(f.path), &f);
  }
  const std::filesystem::path dir = options.snap_dir.empty() ? std::filesystem::path(".") : std::filesystem::path(options.snap_dir);
  std::string checked;  // the last name checked: a script snaps under few names
  for (const session::ScriptEvent& ev : events) {
    if (ev.kind != session::ScriptEvent::Kind::snap || ev.name == checked) continue;
    checked = ev.name;
    const std::string path = (dir / (ev.name + ".png")).string();
    const std::string place = platform::files::place_of(path);
    for (const auto& [other, file] : places) {
      if (place != other) continue;
      std::cerr << "amoba: the snapshot '" << platform::printable(ev.name) << "' would replace "
                << file->option << " " << platform::printable(file->path) << "\n";
      return true;
    }
  }
  return false;
}

// The run's outputs, claimed before any is written: a second run writing one of them at the same time is
// refused rather than let mix its lines in. Released when the run is over.
class OutputClaims {
 public:
  OutputClaims() = default;
  OutputClaims(const OutputClaims&) = delete;
  OutputClaims& operator=(const OutputClaims&) = delete;
  ~OutputClaims() {
    for (platform::files::Claim& c : claims_) platform::files::release(c, !kept_);
  }

  // Claims each output named; false (said on standard error) when one cannot be claimed, and then a file
  // that a claim made is removed again.
  bool claim(const app::Options& options) {
    const NamedFile files[] = {{"--trace", options.trace}, {"--wav", options.sound.wav_path},
                               {"--record", options.record}};
    for (const NamedFile& f : files) {
      if (f.path.empty()) continue;
      platform::files::Claim c;
      if (const int error = platform::files::claim_output(f.path, c); error != 0) {
        std::cerr << "amoba: " << f.option << ": cannot write " << platform::printable(f.path) << ": "
                  << platform::files::error_text(error) << "\n";
        return false;
      }
      claims_.push_back(std::move(c));
    }
    return true;
  }
  // The run goes on: the outputs it made stay, written or not.
  void keep() { kept_ = true; }

 private:
  std::vector<platform::files::Claim> claims_;
  bool kept_ = false;
};

// The trace's lines, each written whole when the trace flushes it (files::LineFile): a full disk leaves
// the trace whole up to its last line.
class LineFileBuffer : public std::streambuf {
 public:
  explicit LineFileBuffer(platform::files::LineFile& file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    const bool written = file_.write(pending_);
    pending_.clear();
    return written ? 0 : -1;
  }

 private:
  platform::files::LineFile& file_;
  std::string pending_;
};

// The trace of a run, when one is asked for.
struct TraceFile {
  platform::files::LineFile file;
  LineFileBuffer buffer{file};
  std::ostream stream{&buffer};
  std::string path;
};

bool grey(const std::vector<std::string>& args) {
  return args.size() > 1 && args[1] == "m";
}

// What a run is to be: the command line's settings, with those a script names where the command line
// names none. A recording's "grey" puts the first argument "m" in; its controls and clock apply unless the
// command line gives its own.
struct RunSettings {
  std::vector<std::string> arguments;
  screen::Controls controls;
  platform::TimeOfDay clock{};
};

std::optional<RunSettings> settle(const app::Options& options, const std::vector<std::string>& args,
                                  const session::ScriptSettings* script, const std::string& file) {
  RunSettings s;
  s.arguments = args;
  if (script != nullptr && script->grey && !grey(args)) {
    s.arguments.insert(s.arguments.begin() + (s.arguments.empty() ? 0 : 1), "m");
  }
  std::string controls = options.controls;
  if (!options.controls_given && script != nullptr && !script->controls.empty()) controls = script->controls;
  const auto chosen = screen::Controls::by_name(controls);
  if (!chosen) {
    std::cerr << "amoba: " << file << ": unknown controls '" << controls << "' (classic or comfort)\n";
    return std::nullopt;
  }
  s.controls = *chosen;
  s.clock = options.start;
  if (!options.clock_given && script != nullptr && script->clock) s.clock = *script->clock;
  return s;
}

// The file a run writes its trace to; false (said on standard error) when it cannot be created.
bool open_trace(const std::string& path, TraceFile& out) {
  out.path = path;
  if (const int error = out.file.open(path); error != 0) {
    std::cerr << "amoba: --trace: cannot write " << platform::printable(path) << ": "
              << platform::files::error_text(error) << "\n";
    return false;
  }
  return true;
}

// The trace is complete once the run is over; a trace that could not be written turns success into 74.
// (Its exit line is then not in it: nothing is written after the first line that failed.)
int close_trace(TraceFile& trace, int code) {
  if (!trace.file.is_open()) return code;
  trace.stream.flush();
  if (const int error = trace.file.close(); error != 0) {
    std::cerr << "amoba: --trace: cannot write " << platform::printable(trace.path) << ": "
              << platform::files::error_text(error) << "\n";
    return code == 0 ? platform::exit_code::kOutput : code;
  }
  return code;
}

// Starts the recording of the session, when asked for: its settings are the run's.
bool start_recording(const app::Options& options, const RunSettings& settings, platform::TimeOfDay start,
                     session::SessionRecorder& recorder) {
  if (options.record.empty()) return true;
  session::ScriptSettings header;
  header.clock = start;
  header.grey = grey(settings.arguments);
  header.controls = std::string(settings.controls.name());
  if (const platform::Status failed = recorder.open(options.record, header)) {
    std::cerr << "amoba: --record: " << failed->reason << "\n";
    return false;
  }
  return true;
}

// A recording that failed during the run has said so before the trace's exit line (closing); one that
// fails only as it is closed says so here.
int close_recording(session::SessionRecorder& recorder, int code) {
  code = recorder.closing(code);
  if (const platform::Status failed = recorder.close()) {
    std::cerr << "amoba: --record: " << failed->reason << "\n";
    return code == 0 ? platform::exit_code::kOutput : code;
  }
  return code;
}

std::optional<session::Script> read_script(const std::string& path) {
  try {
    return session::read_script_file(path);
  } catch (const session::ScriptError& e) {
    std::cerr << "amoba: " << e.what() << "\n";
    return std::nullopt;
  }
}

int run_headless(const app::Options& options, const std::filesystem::path& data_dir,
                 const std::vector<std::string>& args) {
  auto script = read_script(options.script);
  if (!script) return platform::exit_code::kUsage;
  const auto settings = settle(options, args, &script->settings, options.script);
  if (!settings) return platform::exit_code::kUsage;
  if (outputs_refused(options, options.script) || snapshots_refused(options, script->events)) {
    return platform::exit_code::kOutput;
  }
  OutputClaims claims;
  if (!claims.claim(options)) return platform::exit_code::kOutput;

  backends::headless::HeadlessRun run;
  run.data_dir = data_dir;
  run.arguments = settings->arguments;
  run.events = std::move(script->events);
  run.wav_path = options.sound.wav_path;
  run.wav_model = options.sound.model;
  // The outputs that write as they open come first, the WAV file (its header) and the recording (its
  // settings), the trace last: a run refused here leaves the outputs after it untouched.
  backends::common::SpeakerRecorder wav;
  if (!run.wav_path.empty()) {
    if (const platform::Status failed = wav.open(run.wav_path, run.wav_model)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      return platform::exit_code::kOutput;
    }
    run.wav = &wav;
  }
  session::SessionRecorder recorder;
  if (!start_recording(options, *settings, settings->clock, recorder)) return platform::exit_code::kOutput;
  TraceFile trace;
  if (!options.trace.empty()) {
    if (!open_trace(options.trace, trace)) return platform::exit_code::kOutput;
    run.trace = &trace.stream;
  }
  claims.keep();
  if (recorder.is_open()) run.input_observer = &recorder;
  run.clock = settings->clock;
  run.text_out = &std::cout;
  run.snap_dir = options.snap_dir;
  const screen::Controls controls = settings->controls;
  int code = backends::headless::run_headless(run, [&controls] { return game::run_program(controls); });
  code = close_trace(trace, code);
  return close_recording(recorder, code);
}

int run_window(const app::Options& options, const std::filesystem::path& data_dir,
               const std::vector<std::string>& args, const app::WindowBackendMaker& make_window) {
  std::optional<session::Script> replay;
  if (!options.replay.empty()) {
    replay = read_script(options.replay);
    if (!replay) return platform::exit_code::kUsage;
  }
  const auto settings =
      settle(options, args, replay ? &replay->settings : nullptr, replay ? options.replay : "--controls");
  if (!settings) return platform::exit_code::kUsage;
  if (outputs_refused(options, options.replay)) return platform::exit_code::kOutput;
  OutputClaims claims;
  if (!claims.claim(options)) return platform::exit_code::kOutput;

  std::unique_ptr<platform::Backend> window = make_window(options);
  std::optional<session::ReplayBackend> replayer;
  platform::Backend* backend = window.get();
  if (replay) {
    replayer.emplace(*window, session::InputScript(std::move(replay->events)),
                     replay->settings.clock.value_or(settings->clock));
    backend = &*replayer;
  }
  session::SessionRecorder recorder;
  if (!start_recording(options, *settings, backend->time_of_day(0), recorder)) {
    return platform::exit_code::kOutput;
  }
  TraceFile trace_file;
  if (!options.trace.empty() && !open_trace(options.trace, trace_file)) return platform::exit_code::kOutput;
  claims.keep();
  int code = 0;
  {
    platform::Machine machine(backend);
    machine.data_dir = data_dir;
    machine.arguments = settings->arguments;
    if (replayer) replayer->attach(machine);
    std::optional<platform::Trace> trace;
    if (trace_file.file.is_open()) {
      trace.emplace(trace_file.stream);
      machine.trace = &*trace;
    }
    if (recorder.is_open()) machine.input_observer = &recorder;
    code = game::run_program(settings->controls);
  }
  code = close_trace(trace_file, code);
  return close_recording(recorder, code);
}

}  // namespace

namespace app {
namespace {
int run_checked(const std::vector<std::string>& args, const WindowBackendMaker& make_window);
}  // namespace

std::unique_ptr<platform::Backend> make_window_backend(const Options& options) {
#ifdef AMOBA_HAVE_SDL
  return backends::sdl::make_backend(options.window, options.sound);
#else
  // A build without the window backend has no display: the graphics start-up says so.
  static_cast<void>(options);
  return std::make_unique<NoWindowBackend>();
#endif
}

int run(const std::vector<std::string>& args, const WindowBackendMaker& make_window) {
  // Before anything that can take time: an interrupt from the first moment on is heeded.
  platform::stop_signal::install();
  try {
    return run_checked(args, make_window);
  } catch (const std::exception& e) {
    // Nothing the program knows of ends here; what does is said in one line, never as an abort.
    std::cerr << "amoba: internal error: " << e.what() << "\n";
    return platform::exit_code::kInternal;
  }
}

namespace {

int run_checked(const std::vector<std::string>& args, const WindowBackendMaker& make_window) {
  Options options;
  if (const auto code = parse_options(args, options)) return *code;
  const auto data = choose_data_dir(options);
  if (!data) return platform::exit_code::kDataFile;
  // The palette loader reads the first argument itself ("m": grey).
  return options.headless ? run_headless(options, *data, args)
                          : run_window(options, *data, args, make_window);
}

}  // namespace

}  // namespace app
