#include "backends/headless/headless_setup.h"

#include <cerrno>
#include <iostream>
#include <string_view>

#include "backends/common/png_writer.h"
#include "backends/common/speaker_recorder.h"
#include "host/console.h"
#include "host/exit.h"
#include "host/files.h"
#include "platform/cp437.h"

namespace backends::headless {
namespace {

// What the run shows, written out: the text screen's lines to the run's text stream in UTF-8, the snapshots
// as PNG files (or to the run's own on_snap), the speaker to the WAV file.
class OutputsObserver : public session::HeadlessObserver {
 public:
  explicit OutputsObserver(const HeadlessSetup& setup)
      : text_out_(setup.text_out),
        snap_dir_(setup.snap_dir),
        on_snap_(setup.on_snap),
        wav_path_(setup.wav_path),
        wav_model_(setup.wav_model) {}

  // Opens the WAV file, when one is asked for; the reason when it cannot be created.
  host::Status open() {
    if (wav_path_.empty()) return {};
    return recorder_.open(wav_path_, wav_model_);
  }

  void snapshot(const std::string& name, const platform::Machine& m) override {
    if (on_snap_) {
      on_snap_(name, m);
      return;
    }
    const std::filesystem::path dir = snap_dir_.empty() ? std::filesystem::path(".") : snap_dir_;
    const std::filesystem::path path = dir / (name + ".png");
    if (const host::Status failed = backends::common::write_png(path.string(), m.screen)) {
      // A missing picture is no success.
      throw host::OutputFailed{"cannot write the snapshot " + path.string() + ": " + failed->reason};
    }
  }

  void speaker(platform::Micros at, std::uint32_t divisor) override {
    if (recorder_.is_open()) recorder_.change(at, divisor);
  }

  void text_line(std::string_view cp437_text) override {
    if (text_out_ == nullptr) return;
    *text_out_ << platform::cp437_to_utf8(cp437_text) << '\n';
    // Standard output's flush keeps the reason of a write that fails.
    if (text_out_ == &std::cout) {
      host::flush_standard_output();
    } else {
      text_out_->flush();
    }
  }

  // The WAV file is finished before the trace's exit line is written, so that the line gives the code the
  // run really ends with.
  int closing(platform::Micros now, int code) override {
    // The text screen's lines (the farewell among them) are an output as the others are: one that could not
    // be written ends the run with the code of an output that failed.
    if (text_out_ != nullptr) {
      const int error =
          text_out_ == &std::cout ? host::flush_standard_output() : (text_out_->flush() ? 0 : EIO);
      if (error != 0) {
        std::cerr << "amoba: cannot write to standard output: " << host::error_text(error) << "\n";
        if (code == host::exit_code::kOk) code = host::exit_code::kOutput;
      }
    }
    if (!recorder_.is_open()) return code;
    if (const host::Status failed = recorder_.finish(now)) {
      std::cerr << "amoba: --wav: " << failed->reason << "\n";
      if (code == host::exit_code::kOk) code = host::exit_code::kOutput;
    }
    return backends::common::stopped_rendering(recorder_, code);
  }

 private:
  std::ostream* text_out_;
  std::filesystem::path snap_dir_;
  std::function<void(const std::string& name, const platform::Machine& m)> on_snap_;
  std::string wav_path_;
  backends::common::SpeakerModel wav_model_;
  backends::common::SpeakerRecorder recorder_;
};

// The observer comes first, so that it is made before the backend that tells it and outlives it.
struct Outputs {
  explicit Outputs(const HeadlessSetup& setup) : observer(setup) {}
  OutputsObserver observer;
};

class ScriptedBackend final : private Outputs, public HeadlessBackend {
 public:
  explicit ScriptedBackend(const HeadlessSetup& setup)
      : Outputs(setup), HeadlessBackend(session::InputScript(setup.events), setup.clock, &observer) {}
  host::Status open() { return observer.open(); }
};

}  // namespace

std::unique_ptr<platform::Backend> make_backend(const HeadlessSetup& setup) {
  auto backend = std::make_unique<ScriptedBackend>(setup);
  if (const host::Status failed = backend->open()) {
    std::cerr << "amoba: --wav: " << failed->reason << "\n";
    return nullptr;
  }
  return backend;
}

}  // namespace backends::headless
