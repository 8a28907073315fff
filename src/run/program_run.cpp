#include "run/program_run.h"

#include <iostream>
#include <stdexcept>
#include <utility>

#include "game/main_program.h"
#include "host/data_search.h"
#include "host/exit.h"
#include "host/printable.h"
#include "host/stop_signal.h"

namespace run {
namespace {

bool grey(const std::vector<std::string>& arguments) {
  return arguments.size() > 1 && arguments[1] == "m";
}

}  // namespace

Run::Run(Plan plan, const BackendMaker& make_backend) : plan_(std::move(plan)) {
  refused_ = start(make_backend);
}

Run::~Run() = default;

int Run::start(const BackendMaker& make_backend) {
  backend_ = make_backend();
  if (!backend_) return host::exit_code::kOutput;
  platform::Backend* backend = backend_.get();
  if (plan_.replay) {
    replayer_.emplace(*backend_, session::InputScript(std::move(plan_.replay->events)), plan_.replay->clock);
    if (plan_.replay->ends_on_press) replayer_->end_on_press();
    if (plan_.replay->on_end) replayer_->on_end(plan_.replay->on_end);
    backend = &*replayer_;
  }
  if (!plan_.record_path.empty()) {
    // The recording's settings are the run's, its clock what the run's clock reads at its start.
    session::ScriptSettings header;
    header.clock = backend->time_of_day(0);
    header.grey = grey(plan_.arguments);
    header.controls = std::string(plan_.controls.name());
    header.language = std::string(texts::of(plan_.language).code);
    if (plan_.players != 1) header.players = plan_.players;
    // The classic level is a recording's when it names none, as every recording made before levels.
    if (plan_.level != opponent::Level::classic)
      header.level = std::string(opponent::level_name(plan_.level));
    if (const host::Status failed = recorder_.open(plan_.record_path, header)) {
      std::cerr << "amoba: --record: " << failed->reason << "\n";
      return host::exit_code::kOutput;
    }
  }
  if (!plan_.trace_path.empty()) {
    if (const int error = trace_file_.open(plan_.trace_path); error != 0) {
      std::cerr << "amoba: --trace: cannot write " << host::printable(plan_.trace_path) << ": "
                << host::error_text(error) << "\n";
      return host::exit_code::kOutput;
    }
  }
  machine_.emplace(backend);
  machine_->data_dir = plan_.data_dir;
  if (plan_.language != texts::kDefaultLanguage) {
    const std::string_view code = texts::of(plan_.language).code;
    host::LanguageFiles files = host::find_language_files(plan_.data_dir, code);
    std::cerr << host::missing_language_files_line(plan_.data_dir, code, files);
    machine_->data_files = std::move(files.found);
  }
  machine_->arguments = plan_.arguments;
  if (replayer_) replayer_->attach(*machine_);
  std::ostream* trace_out = trace_file_.is_open() ? &trace_file_ : plan_.trace_out;
  if (trace_out != nullptr) {
    trace_.emplace(*trace_out);
    trace_->announcements = plan_.announce;
    machine_->trace = &*trace_;
  }
  machine_->input_observer = recorder_.is_open() ? &recorder_ : plan_.input_observer;
  return host::exit_code::kOk;
}

int Run::play() {
  if (played_) throw std::logic_error("a run was played twice");
  played_ = true;
  if (refused_ != 0) return refused_;
  int code = play_game();
  program_.reset();
  return close_outputs(code);
}

// Every way out of a run: the game's own end (its code), a stop signal, a script that ran out, an output
// that could not be written. The backend finishes what it wrote first (it may change the code, when an
// output could not be finished), then the trace's last line gives the code the program ends with.
int Run::play_game() {
  int code = host::exit_code::kOk;
  int signal = 0;
  try {
    code = game::play_program(program_, plan_.controls, plan_.language, plan_.pieces, plan_.level,
                              plan_.players, plan_.results);
  } catch (const host::Stopped& s) {
    signal = s.signal;
    code = host::exit_code::kSignalBase + s.signal;
  } catch (const host::Stall&) {
    platform::trace("stall");
    code = host::exit_code::kStall;
  } catch (const host::OutputFailed& e) {
    std::cerr << "amoba: " << e.message << "\n";
    code = host::exit_code::kOutput;
  }
  code = machine_->backend().finish(machine_->now(), code);
  // A recording that could not be written says so before the exit line, which gives the code it makes.
  if (machine_->input_observer != nullptr) code = machine_->input_observer->closing(code);
  if (signal != 0) {
    platform::trace("exit", {{"code", code}, {"signal", host::signal_name(signal)}});
  } else {
    platform::trace("exit", {{"code", code}});
  }
  return code;
}

// The trace and the recording are complete once the run is over; one that could not be written turns
// success into exit_code::kOutput.
int Run::close_outputs(int code) {
  // A trace that could not be written has no exit line: nothing is written after the first line that failed.
  if (trace_) trace_->flush();
  if (trace_file_.is_open()) {
    if (const int error = trace_file_.close(); error != 0) {
      std::cerr << "amoba: --trace: cannot write " << host::printable(plan_.trace_path) << ": "
                << host::error_text(error) << "\n";
      if (code == host::exit_code::kOk) code = host::exit_code::kOutput;
    }
  }
  code = recorder_.closing(code);
  if (const host::Status failed = recorder_.close()) {
    std::cerr << "amoba: --record: " << failed->reason << "\n";
    if (code == host::exit_code::kOk) code = host::exit_code::kOutput;
  }
  return code;
}

}  // namespace run
