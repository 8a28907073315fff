#include "app/launch.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "app/tally.h"
#include "backends/headless/headless_setup.h"
#include "host/console.h"
#include "host/data_search.h"
#include "host/exit.h"
#include "host/files.h"
#include "host/printable.h"
#include "host/stop_signal.h"
#include "opponent/levels.h"
#include "run/program_run.h"
#include "screen/controls.h"
#include "session/link.h"
#include "session/script.h"
#include "texts/texts.h"

#ifdef AMOBA_HAVE_SDL
#include "backends/sdl/sdl_backend.h"
#else
#include "backends/headless/no_window.h"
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
  host::DataSearch search;
  std::error_code ec;
  search.current_dir = std::filesystem::current_path(ec);
  search.program_dir = program_dir();
  search.getenv = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  };
  search.installed_dir = AMOBA_DATADIR;
  if (auto dir = host::find_data_dir(search)) return dir;
  std::cerr << "amoba: cannot find the data files: none of ";
  bool first = true;
  for (const auto& name : host::data_file_names()) {
    std::cerr << (first ? "" : ", ") << name;
    first = false;
  }
  std::cerr << " is in any of these places:\n";
  for (const auto& dir : host::data_dir_candidates(search)) {
    std::cerr << "  " << host::printable(dir.string()) << "\n";
  }
  std::cerr << "amoba: name their directory with --data DIR\n";
  return std::nullopt;
}

// An output the run may not write: one that is no file to write (a directory, a FIFO, a socket), one that
// cannot be made or written (a missing directory, no permission), or the script the run reads. Said on
// standard error; true when refused.
bool refused_output(const char* option, const std::string& path, const std::string& script) {
  if (path.empty()) return false;
  if (!script.empty() && host::same_file(path, script)) {
    std::cerr << "amoba: " << option << ": " << host::printable(path) << " is the script being read\n";
    return true;
  }
  if (const int error = host::check_writable(path); error != 0) {
    std::cerr << "amoba: " << option << ": cannot write " << host::printable(path) << ": "
              << host::error_text(error) << "\n";
    return true;
  }
  return false;
}

// Whether two outputs name one file (by name, or through a link to a file that is there, or by two paths
// to one place).
bool same_output(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() &&
         (a == b || host::same_file(a, b) || host::target_of(a) == host::target_of(b));
}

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
                << host::printable(p.a) << "\n";
      return true;
    }
  }
  return false;
}

// The files a run reads or writes by name, each with what it is.
struct NamedFile {
  const char* what;
  const std::string& path;
};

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
    places.emplace_back(host::place_of(f.path), &f);
    places.emplace_back(host::target_of(f.path), &f);
  }
  const std::filesystem::path dir =
      options.snap_dir.empty() ? std::filesystem::path(".") : std::filesystem::path(options.snap_dir);
  std::string checked;  // the last name checked: a script snaps under few names
  std::set<std::string> seen;
  for (const session::ScriptEvent& ev : events) {
    if (ev.kind != session::ScriptEvent::Kind::snap || ev.name == checked) continue;
    checked = ev.name;
    const std::filesystem::path picture = dir / (ev.name + ".png");
    const std::string place = host::place_of(picture.string());

    for (const auto& [other, file] : places) {
      if (place != other) continue;
      std::cerr << "amoba: the snapshot '" << host::printable(ev.name) << "' would replace " << file->what
                << " " << host::printable(file->path) << "\n";
      return true;
    }
    // A picture that is there before the run is the player's: a snapshot replaces only what this run made,
    // unless --overwrite says it may.
    std::error_code ec;
    if (!options.overwrite && seen.insert(ev.name).second &&
        std::filesystem::symlink_status(picture, ec).type() != std::filesystem::file_type::not_found) {
      std::cerr << "amoba: the snapshot '" << host::printable(ev.name) << "' would replace "
                << host::printable(picture.string()) << ", which is there already (--overwrite lets it)\n";
      return true;
    }
  }
  return false;
}

// The number of the script's snapshots.
std::size_t snap_count(const session::EventList& events) {
  std::size_t n = 0;
  for (const session::ScriptEvent& ev : events) n += ev.kind == session::ScriptEvent::Kind::snap ? 1 : 0;
  return n;
}

// The run's outputs, claimed before any is written: a second run writing one of them at the same time is
// refused rather than let mix its lines in. Released when the run is over; a file a claim made is removed
// again when the run was refused before it started.
class OutputClaims {
 public:
  OutputClaims() = default;
  OutputClaims(const OutputClaims&) = delete;
  OutputClaims& operator=(const OutputClaims&) = delete;
  ~OutputClaims() {
    for (host::Claim& c : claims_) host::release_claim(c, !kept_);
  }

  // Claims each output named; false (said on standard error) when one cannot be claimed.
  bool claim(const app::Options& options) {
    const NamedFile files[] = {
        {"--trace", options.trace}, {"--wav", options.sound.wav_path}, {"--record", options.record}};
    for (const NamedFile& f : files) {
      if (f.path.empty()) continue;
      host::Claim c;
      if (const int error = host::claim_output(f.path, c); error != 0) {
        std::cerr << "amoba: " << f.what << ": cannot write " << host::printable(f.path) << ": "
                  << host::error_text(error) << "\n";
        return false;
      }
      claims_.push_back(std::move(c));
    }
    return true;
  }
  // The run went on: the outputs it made stay, written or not.
  void keep() { kept_ = true; }

 private:
  std::vector<host::Claim> claims_;
  bool kept_ = false;
};

// Plays the run with its outputs claimed for it.
int play_claimed(run::Run& program_run, OutputClaims& claims) {
  if (!program_run.refused()) claims.keep();
  return program_run.play();
}

bool grey(const std::vector<std::string>& args) {
  return args.size() > 1 && args[1] == "m";
}

// What a run is to be: the command line's settings, with those a script names where the command line
// names none. A recording's "grey" puts the first argument "m" in; its controls and clock apply unless the
// command line gives its own.
struct RunSettings {
  std::vector<std::string> arguments;
  screen::Controls controls;
  texts::Language language = texts::kDefaultLanguage;
  opponent::Level level = opponent::Level::classic;
  platform::TimeOfDay clock{};
  int players = 1;
};

std::optional<RunSettings> settle(const app::Options& options, const std::vector<std::string>& args,
                                  const session::ScriptSettings* script, const std::string& file) {
  RunSettings s;
  s.arguments = args;
  if (script != nullptr && script->grey && !grey(args)) {
    s.arguments.insert(s.arguments.begin() + (s.arguments.empty() ? 0 : 1), "m");
  }
  // Said as a script's errors are, with the line that names the setting; the words are a stranger's (a
  // link's), shown escaped.
  const auto refuse = [&file](int line, const std::string& message) {
    std::cerr << "amoba: " << session::ScriptError(file, line, message).what() << "\n";
    return std::nullopt;
  };
  std::string controls = options.controls;
  int controls_line = 0;
  if (!options.controls_given && script != nullptr && !script->controls.empty()) {
    controls = script->controls;
    controls_line = script->controls_line;
  }
  const auto chosen = screen::Controls::by_name(controls);
  if (!chosen) return refuse(controls_line, "unknown controls '" + controls + "' (classic or comfort)");
  s.controls = *chosen;
  std::string language = options.language;
  int language_line = 0;
  if (language.empty() && script != nullptr) {
    language = script->language;
    language_line = script->language_line;
  }
  if (!language.empty()) {
    const auto named = texts::language_by_code(language);
    if (!named) {
      return refuse(language_line,
                    "unknown language '" + language + "' (" + std::string(texts::language_codes()) + ")");
    }
    s.language = *named;
  }
  s.players = options.players;
  if (!options.was_given("players") && script != nullptr && script->players != 0) s.players = script->players;
  std::string level = options.level;
  int level_line = 0;
  if (level.empty() && script != nullptr) {
    level = script->level;
    level_line = script->level_line;
  }
  if (!level.empty()) {
    const auto named = opponent::level_by_name(level);
    if (!named) {
      return refuse(level_line,
                    "unknown level '" + level + "' (" + std::string(opponent::level_names()) + ")");
    }
    s.level = *named;
  }
  s.clock = options.start;
  if (!options.clock_given && script != nullptr && script->clock) s.clock = *script->clock;
  return s;
}

// A script or recording named on the command line: a file, or a link to a recorded game (link.h);
// `origin` tells which, and the name its messages go by.
std::optional<session::Script> read_script(const std::string& path, session::ScriptOrigin& origin) {
  try {
    return session::read_script_or_link(path, origin);
  } catch (const session::ScriptError& e) {
    std::cerr << "amoba: " << e.what() << "\n";
    return std::nullopt;
  }
}

// The run's plan from the command line's settings.
run::Plan plan_of(const app::Options& options, const std::filesystem::path& data_dir,
                  const RunSettings& settings) {
  run::Plan plan;
  plan.data_dir = data_dir;
  plan.arguments = settings.arguments;
  plan.controls = settings.controls;
  plan.language = settings.language;
  plan.players = settings.players;
  plan.level = settings.level;
  plan.trace_path = options.trace;
  plan.announce = options.announce;
  plan.pieces = options.pieces == "marked" ? screen::Pieces::marked : screen::Pieces::plain;
  plan.record_path = options.record;
  return plan;
}

int launch_headless(const app::Options& options, const std::filesystem::path& data_dir,
                    const std::vector<std::string>& args) {
  session::ScriptOrigin origin;
  auto script = read_script(options.script, origin);
  if (!script) return host::exit_code::kUsage;
  const bool from_link = origin.link;
  const auto settings = settle(options, args, &script->settings, origin.name);
  if (!settings) return host::exit_code::kUsage;
  // A link is a stranger's recording: it may show the game, never write a file where it runs.
  const std::size_t link_snaps = from_link ? snap_count(script->events) : 0;
  if (outputs_refused(options, options.script) ||
      (!from_link && snapshots_refused(options, script->events))) {
    return host::exit_code::kOutput;
  }
  OutputClaims claims;
  if (!claims.claim(options)) return host::exit_code::kOutput;
  if (link_snaps > 0) {
    std::cerr << "amoba: " << host::printable(origin.name) << ": the recording's " << link_snaps
              << (link_snaps == 1 ? " snap line is" : " snap lines are")
              << " ignored: a link's recording writes no pictures\n";
  }

  backends::headless::HeadlessSetup headless;
  if (from_link) headless.on_snap = [](const std::string& /*name*/, const platform::Machine& /*m*/) {};
  headless.events = std::move(script->events);
  headless.clock = settings->clock;
  headless.text_out = &std::cout;
  headless.snap_dir = options.snap_dir;
  headless.wav_path = options.sound.wav_path;
  headless.wav_model = options.sound.model;
  run::Run program_run(plan_of(options, data_dir, *settings),
                       [&headless] { return backends::headless::make_backend(headless); });
  return play_claimed(program_run, claims);
}

std::optional<std::filesystem::path> the_tally_path() {
  return app::tally_path([](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  });
}

int launch_window(const app::Options& options, const std::filesystem::path& data_dir,
                  const std::vector<std::string>& args, const app::WindowBackendMaker& make_window) {
  std::optional<session::Script> replay;
  session::ScriptOrigin origin;
  if (!options.replay.empty()) {
    replay = read_script(options.replay, origin);  // the window writes no snapshots, whatever it holds
    if (!replay) return host::exit_code::kUsage;
  }
  const auto settings =
      settle(options, args, replay ? &replay->settings : nullptr, replay ? origin.name : "--controls");
  if (!settings) return host::exit_code::kUsage;
  if (outputs_refused(options, options.replay)) return host::exit_code::kOutput;
  OutputClaims claims;
  if (!claims.claim(options)) return host::exit_code::kOutput;

  run::Plan plan = plan_of(options, data_dir, *settings);
  if (replay) {
    plan.replay = run::Replay{std::move(replay->events), replay->settings.clock.value_or(settings->clock),
                              false, nullptr};
  }
  app::Options window_options = options;
  // Where the marker follows the pointer, the window reports the pointer's own place, hidden or not.
  window_options.window.pointer_in_window = settings->controls.marker_follows_pointer;
  window_options.window.arrows_move_the_marker = settings->controls.column_keys;
  window_options.window_title = std::string(texts::of(settings->language).window_title);
  if (options.speak) window_options.window.speak_language = std::string(texts::of(settings->language).code);
  // The tally counts the games played against the computer, never a replay's.
  std::optional<app::TallyKeeper> tally;
  if (!replay && settings->players == 1) {
    if (const auto path = the_tally_path()) {
      tally.emplace(*path, std::cerr, std::string(opponent::level_name(settings->level)));
      plan.results = &*tally;
    }
  }
  run::Run program_run(std::move(plan), [&] { return make_window(window_options); });
  return play_claimed(program_run, claims);
}

// A window run's player's options the command line does not give come from the settings file; the window
// writes its size and fullscreen state there when it closes. The run that makes the file, a player's first,
// says in one line that the comfort controls are there (unless they are in use already).
void use_settings(app::Options& options) {
  const auto path = app::settings_path_in_use([](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  });
  if (!path) return;
  auto settings = std::make_shared<const app::Settings>(app::read_settings(*path, std::cerr));
  app::apply_settings(*settings, options);
  const bool comfort = options.controls == "comfort";
  options.window.on_close = [settings, comfort](const backends::common::WindowState& state) {
    // Made by this run: there was none when it began, and there is none now (another window may have made
    // one meanwhile, which the save writes onto).
    std::error_code ec;
    const bool made = !settings->present && settings->usable && !std::filesystem::exists(settings->path, ec);
    if (app::save_window_state(*settings, state, std::cerr) && made && !comfort) {
      std::cerr << "amoba: " << app::comfort_hint(settings->path.string()) << "\n";
    }
  };
}

}  // namespace

namespace app {
namespace {
int launch_unguarded(const std::vector<std::string>& args, const WindowBackendMaker& make_window);
}  // namespace

std::unique_ptr<platform::Backend> make_window_backend(const Options& options) {
#ifdef AMOBA_HAVE_SDL
  return backends::sdl::make_backend(options.window, options.sound, {}, options.window_title);
#else
  // A build without the window backend has no display: the graphics start-up says so.
  static_cast<void>(options);
  return std::make_unique<backends::headless::NoWindowBackend>();
#endif
}

int launch(const std::vector<std::string>& args, const WindowBackendMaker& make_window) {
  // Before any file is opened: none of the outputs may take the descriptor of a closed standard stream.
  host::open_standard_streams();
  // Before anything that can take time: an interrupt from the first moment on is heeded.
  host::install_stop_signal();
  int code = host::exit_code::kOk;
  try {
    code = launch_unguarded(args, make_window);
  } catch (const std::exception& e) {
    // Nothing the program knows of ends here; what does is said in one line, never as an abort.
    std::cerr << "amoba: internal error: " << e.what() << "\n";
    return host::exit_code::kInternal;
  }
  // What went to standard output (--help, the text screen's lines, the farewell) is an output as any: one
  // that could not be written is no success.
  if (const int error = host::flush_standard_output(); error != 0 && code == host::exit_code::kOk) {
    std::cerr << "amoba: cannot write to standard output: " << host::error_text(error) << "\n";
    code = host::exit_code::kOutput;
  }
  return code;
}

namespace {

// --share: the link that carries the recording, on standard output. The recording must be a script the
// runner reads; a link given instead is carried anew (to another site).
int share(const Options& options) {
  try {
    const session::ScriptSource source = session::read_script_source(options.share);
    if (source.text.size() > session::kMaxLinkRecordingBytes) {
      std::cerr << "amoba: --share: " << host::printable(options.share) << ": the recording is longer than "
                << session::kMaxLinkRecordingBytes << " bytes, the most a link carries\n";
      return host::exit_code::kUsage;
    }
    // Checked as the runner reads it, to the language and the controls: a link that no run would replay is
    // not printed.
    const session::Script script = session::read_script(source.text, source.name);
    if (!settle(Options{}, {}, &script.settings, source.name)) return host::exit_code::kUsage;
    std::cout << session::share_link(options.site.empty() ? session::kDefaultSite : options.site, source.text)
              << "\n";
  } catch (const session::ScriptError& e) {
    std::cerr << "amoba: " << e.what() << "\n";
    return host::exit_code::kUsage;
  } catch (const session::LinkError& e) {
    std::cerr << "amoba: --share: " << host::printable(options.share) << ": " << e.what() << "\n";
    return host::exit_code::kUsage;
  }
  std::cout.flush();
  if (std::cout) return host::exit_code::kOk;
  std::cerr << "amoba: --share: cannot write the link to standard output\n";
  return host::exit_code::kOutput;
}

// --tally: the tally in words on standard output; a damaged one is said on standard error (65).
int print_tally() {
  const auto path = the_tally_path();
  if (!path) {
    std::cerr << "amoba: --tally: neither XDG_DATA_HOME nor HOME says where the tally is\n";
    return host::exit_code::kUsage;
  }
  const TallyKeeper keeper(*path, std::cerr);
  if (keeper.damaged()) return host::exit_code::kDamaged;
  std::cout << tally_report(keeper.tally());
  std::cout.flush();
  if (std::cout) return host::exit_code::kOk;
  std::cerr << "amoba: --tally: cannot write to standard output\n";
  return host::exit_code::kOutput;
}

int launch_unguarded(const std::vector<std::string>& args, const WindowBackendMaker& make_window) {
  Options options;
  if (const auto code = parse_options(args, options)) return *code;
  if (!options.share.empty()) return share(options);
  if (options.tally) return print_tally();
  if (!options.headless) use_settings(options);
  const auto data = choose_data_dir(options);
  if (!data) return host::exit_code::kDataFile;
  // The palette loader reads the first argument itself ("m": grey).
  return options.headless ? launch_headless(options, *data, args)
                          : launch_window(options, *data, args, make_window);
}

}  // namespace

}  // namespace app
