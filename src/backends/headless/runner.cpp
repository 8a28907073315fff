#include "backends/headless/runner.h"

#include <iostream>
#include <optional>
#include <string_view>

#include "backends/common/png_writer.h"
#include "backends/common/speaker_recorder.h"
#include "platform/cp437.h"
#include "platform/exit.h"
#include "platform/machine.h"
#include "platform/stop_signal.h"
#include "platform/trace.h"

namespace backends::headless {
namespace {

// A snapshot that could not be written ends the run: a missing picture is no success.
struct SnapFailed {
  std::string message;
};

// What the run shows, written out: the text screen's lines to the run's text stream in UTF-8, the snapshots
// as PNG files (or to the run's own on_snap), the speaker to the WAV file.
class RunObserver : public session::HeadlessObserver {
 public:
  explicit RunObserver(const HeadlessRun& run) : run_(run) {}

  // From now on the speaker is recorded there.
  void record_to(backends::common::SpeakerRecorder& recorder) { recorder_ = &recorder; }

  void snapshot(const std::string& name, const platform::Machine& m) override {
    if (run_.on_snap) {
      run_.on_snap(name, m);
      return;
    }
    const std::filesystem::path dir = run_.snap_dir.empty() ? std::filesystem::path(".") : run_.snap_dir;
    const std::filesystem::path path = dir / (name + ".png");
    if (const platform::Status failed = backends::common::write_png(path.string(), m.screen)) {
      throw SnapFailed{"cannot write the snapshot " + path.string() + ": " + failed->reason};
    }
  }

  void speaker(platform::Micros at, std::uint32_t divisor) override {
    if (recorder_ != nullptr) recorder_->change(at, divisor);
  }

  void text_line(std::string_view cp437_text) override {
    if (run_.text_out != nullptr)
      *run_.text_out << platform::cp437::to_utf8(cp437_text) << '\n' << std::flush;
  }

  // The WAV file is finished before the trace's exit line is written, so that the line gives the code the
  // run really ends with.
  int closing(platform::Micros now, int code) override {
    if (recorder_ == nullptr || !recorder_->is_open()) return code;
    if (const platform::Status failed = recorder_->finish(now)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      if (code == platform::exit_code::kOk) code = platform::exit_code::kOutput;
    }
    return code;
  }

 private:
  const HeadlessRun& run_;
  backends::common::SpeakerRecorder* recorder_ = nullptr;
};

}  // namespace

int run_headless(const HeadlessRun& run, const std::function<int()>& program) {
  RunObserver observer(run);
  HeadlessBackend backend(session::InputScript(run.events), run.clock, &observer);

  backends::common::SpeakerRecorder recorder;
  if (!run.wav_path.empty()) {
    if (const platform::Status failed = recorder.open(run.wav_path, run.wav_model)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      return platform::exit_code::kOutput;
    }
    observer.record_to(recorder);
  }

  platform::Machine m(&backend);
  m.data_dir = run.data_dir;
  m.arguments = run.arguments;
  m.input_observer = run.input_observer;
  if (run.configure) run.configure(backend);
  std::optional<platform::Trace> trace;
  if (run.trace != nullptr) {
    trace.emplace(*run.trace);
    m.trace = &*trace;
  }

  // The ways out that the program itself does not take: the backend finishes what it wrote, then the
  // trace's last line gives the code the run ends with.
  const auto end = [&](int code, int signal = 0) {
    code = backend.finish(m.now(), code);
    if (signal != 0) {
      platform::trace("exit", {{"code", code}, {"signal", platform::stop_signal::name(signal)}});
    } else {
      platform::trace("exit", {{"code", code}});
    }
    return code;
  };
  int code = 0;
  try {
    code = program();
  } catch (const platform::Stall&) {
    platform::trace("stall");
    code = end(platform::exit_code::kStall);
  } catch (const SnapFailed& e) {
    std::cerr << "amoba: " << e.message << "\n";
    code = end(platform::exit_code::kOutput);
  } catch (const platform::Stopped& s) {
    code = end(platform::exit_code::kSignalBase + s.signal, s.signal);
  }
  // A program that ended without the backend's finish (a test's own) still leaves a whole WAV file.
  if (recorder.is_open()) code = observer.closing(m.now(), code);
  return code;
}

}  // namespace backends::headless
