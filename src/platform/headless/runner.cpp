#include "platform/headless/runner.h"

#include <iostream>
#include <optional>
#include <regex>

#include "platform/exit.h"
#include "platform/headless/snapshot.h"
#include "platform/machine.h"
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
      const std::string error = write_png(path.string(), m.screen);
      if (!error.empty()) throw SnapFailed{"cannot write the snapshot " + path.string() + ": " + error};
    };
  }

  SpeakerRecorder recorder;
  if (!run.wav_path.empty()) {
    if (const std::string error = recorder.open(run.wav_path, run.wav_model); !error.empty()) {
      std::cerr << "amoba: --wav: " << error << "\n";
      return exit_code::kOutput;
    }
    backend.on_speaker = [&recorder](Micros at, std::uint32_t divisor) { recorder.change(at, divisor); };
  }

  Machine& m = machine();
  m.reset(&backend);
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
    backend.finish(m, m.now(), code);
  } catch (const SnapFailed& e) {
    std::cerr << "amoba: " << e.message << "\n";
    code = exit_code::kOutput;
    platform::trace("exit", {{"code", code}});
    backend.finish(m, m.now(), code);
  }
  if (recorder.is_open()) {
    if (const std::string error = recorder.finish(m.now()); !error.empty()) {
      std::cerr << "amoba: --wav: " << error << "\n";
      if (code == exit_code::kOk) code = exit_code::kOutput;
    }
  }
  m.reset(nullptr);
  return code;
}

}  // namespace platform::headless
