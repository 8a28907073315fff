#include "platform/headless/runner.h"

#include <iostream>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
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

// What the run shows, written out: the text screen's lines to the run's text stream in UTF-8, the snapshots
// as PNG files (or to the run's own on_snap), the speaker to the WAV file.
class RunObserver : public HeadlessObserver {
 public:
  explicit RunObserver(const HeadlessRun& run) : run_(run) {}

  // From now on the speaker is recorded there.
  void record_to(SpeakerRecorder& recorder) { recorder_ = &recorder; }

  void snapshot(const std::string& name, const Machine& m) override {
    if (run_.on_snap) {
      run_.on_snap(name, m);
      return;
    }
    const std::filesystem::path dir = run_.snap_dir.empty() ? std::filesystem::path(".") : run_.snap_dir;
    const std::filesystem::path path = dir / (name + ".png");
    if (const Status failed = write_png(path.string(), m.screen)) {
      throw SnapFailed{"cannot write the snapshot " + path.string() + ": " + failed->reason};
    }
  }

  void speaker(Micros at, std::uint32_t divisor) override {
    if (recorder_ != nullptr) recorder_->change(at, divisor);
  }

  void text_line(std::string_view cp437_text) override {
    if (run_.text_out != nullptr) *run_.text_out << cp437::to_utf8(cp437_text) << '\n' << std::flush;
  }

 private:
  const HeadlessRun& run_;
  SpeakerRecorder* recorder_ = nullptr;
};

}  // namespace

int run_headless(const HeadlessRun& run, const std::function<int()>& program) {
  RunObserver observer(run);
  HeadlessBackend backend(InputScript(run.events), run.clock, &observer);

  SpeakerRecorder recorder;
  if (!run.wav_path.empty()) {
    if (const Status failed = recorder.open(run.wav_path, run.wav_model)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      return exit_code::kOutput;
    }
    observer.record_to(recorder);
  }

  Machine m(&backend);
  m.data_dir = run.data_dir;
  m.arguments = run.arguments;
  m.input_observer = run.input_observer;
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
