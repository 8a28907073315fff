/*
 * Turns a command line into one run of the game and its exit code. The options are parsed first,
 * then a data directory is settled, and only then does control split into a headless run driven by
 * a script or a window run on the backend the caller's maker supplies. Both end in
 * game::run_program(), which takes no arguments, so the run or machine object is filled in before
 * that call and lives until it returns.
 */
#include "app/program.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "game/main_program.h"
#include "platform/data_search.h"
#include "platform/exit.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "platform/machine.h"

#ifdef AMOBA_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#else
#include "app/no_window.h"
#endif

namespace {

// Reads the link Linux keeps to the running executable; where it cannot be read, the result is an
// empty path, not an exception.
std::filesystem::path program_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// The data directory: the one named on the command line, else the first place that holds any of the files.
// The game then reads each file from there, and a file missing there is reported as the game reports it.
std::optional<std::filesystem::path> choose_data_dir(const app::Options& options) {
  // A directory named by the user is taken as it stands, with no search and no look at what it
  // holds.
  if (!options.data_dir.empty()) return std::filesystem::path(options.data_dir);
  platform::DataSearch search;
  std::error_code ec;
  search.current_dir = std::filesystem::current_path(ec);
  search.program_dir = program_dir();
  // A null pointer cannot become a std::string, so an unset variable turns into nullopt, while one
  // set to nothing stays an empty string.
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

int run_headless(const app::Options& options, const std::filesystem::path& data_dir,
                 const std::vector<std::string>& args) {
  platform::headless::HeadlessRun run;
  run.data_dir = data_dir;
  run.arguments = args;
  try {
    // The script is loaded before the trace is opened, because opening truncates: a script error
    // leaves an earlier trace as it was.
    run.events = platform::headless::load_script(options.script);
  } catch (const platform::headless::ScriptError& e) {
    std::cerr << "amoba: " << e.what() << "\n";
    return platform::exit_code::kUsage;
  }
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!trace) {
      std::cerr << "amoba: --trace: cannot write " << options.trace << "\n";
      return platform::exit_code::kOutput;
    }
    run.trace = &trace;
  }
  run.clock = options.start;
  run.text_out = &std::cout;
  run.snap_dir = options.snap_dir;
  run.wav_path = options.sound.wav_path;
  run.wav_model = options.sound.model;
  const int code = platform::headless::run_headless(run, [] { return game::run_program(); });
  if (trace.is_open()) {
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // tested afterwards for that reason.
    trace.close();
    if (!trace) {
      std::cerr << "amoba: --trace: cannot write " << options.trace << "\n";
      // A failed trace changes only the code of a good run: 0 becomes kOutput, while a run that
      // ended with 3 still returns 3.
      return code == 0 ? platform::exit_code::kOutput : code;
    }
  }
  return code;
}

int run_window(const app::Options& options, const std::filesystem::path& data_dir,
               const std::vector<std::string>& args, const app::WindowBackendMaker& make_window) {
  std::unique_ptr<platform::Backend> backend = make_window(options);
  // The machine gets a bare pointer and the unique_ptr keeps ownership; declared after the
  // backend, the machine is destroyed first.
  platform::Machine machine(backend.get());
  machine.data_dir = data_dir;
  machine.arguments = args;
  return game::run_program();
}

}  // namespace

namespace app {

std::unique_ptr<platform::Backend> make_window_backend(const Options& options) {
#ifdef AMOBA_HAVE_SDL
  return platform::sdl::make_backend(options.window, options.sound);
#else
  // A build without the window backend has no display: the graphics start-up says so.
  static_cast<void>(options);
  return std::make_unique<NoWindowBackend>();
#endif
}

int run(const std::vector<std::string>& args, const WindowBackendMaker& make_window) {
  Options options;
  if (const auto code = parse_options(args, options)) return *code;
  const auto data = choose_data_dir(options);
  if (!data) return platform::exit_code::kDataFile;
  // The palette loader reads the first argument itself ("m": grey).
  return options.headless ? run_headless(options, *data, args)
                          : run_window(options, *data, args, make_window);
}

}  // namespace app
