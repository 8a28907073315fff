#include "platform/headless/runner.h"

#include <iostream>
#include <optional>
#include <regex>

#include "platform/exit.h"
#include "platform/machine.h"
#include "platform/png_writer.h"
#include "platform/speaker_recorder.h"
#include "platform/trace.h"

namespace platform::headless {
namespace {

// A snapshot that could not be written ends the run: a missing picture is no success.
struct SnapFailed {
  std::string message;
};

}  // namespace

bool parse_clock(const std::string& text, TimeOfDay& out) {
  static const std::regex form(R"(([0-9]{2}):([0-9]{2}):([0-9]{2})(\.([0-9]{2}))?)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return false;
  TimeOfDay t{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[5].matched ? std::stoi(m[5]) : 0};
  if (t.hours > 23 || t.minutes > 59 || t.seconds > 59) return false;
  out = t;
  return true;
}

int run_headless(const HeadlessRun& run, const std::function<int()>& program) {
  HeadlessBackend backend(run.events, run.clock);
  backend.text_out = run.text_out;
  if (run.on_snap) {
    backend.on_snap = run.on_snap;
  } else {
    backend.on_snap = [dir = run.snap_dir](const std::string& name, const Machine& m) {
      const std::filesystem::path path = (dir.empty() ? std::filesystem::path(".") : dir) / (name + ".png");
      if (const Status failed = write_png(path.string(), m.screen)) {
        throw SnapFailed{"cannot write the snapshot " + path.string() + ": " + failed->reason};
      }
    };
  }

  SpeakerRecorder recorder;
  if (!run.wav_path.empty()) {
    if (const Status failed = recorder.open(run.wav_path, run.wav_model)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      return exit_code::kOutput;
    }
    backend.on_speaker = [&recorder](Micros at, std::uint32_t divisor) { recorder.change(at, divisor); };
  }

  Machine m(&backend);
  m.data_dir = run.data_dir;
  m.arguments = run.arguments;
  if (run.configure) run.configure(backend);
  std::optional<Trace> trace;
  if (run.trace != nullptr) {
    trace.emplace(*run.trace);
    m.trace = &*trace;
  }

  int code = 0;
  try {
    code = program();
  } catch (const Stall&) {
    platform::trace("stall");
    code = exit_code::kStall;
    platform::trace("exit", {{"code", code}});
    backend.finish(m.now(), code);
  } catch (const SnapFailed& e) {
    std::cerr << "amoba: " << e.message << "\n";
    code = exit_code::kOutput;
    platform::trace("exit", {{"code", code}});
    backend.finish(m.now(), code);
  }
  if (recorder.is_open()) {
    if (const Status failed = recorder.finish(m.now())) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      if (code == exit_code::kOk) code = exit_code::kOutput;
    }
  }
  return code;
}

}  // namespace platform::headless
