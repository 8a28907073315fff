// What the speaker plays in a run, written to a WAV file: the speaker's changes, stamped with the game's
// clock, rendered exactly on that clock's timeline whatever backend runs.
//
// A headless run records with:
//   SpeakerRecorder rec;  rec.open(path, model);
//   the run's observer, on each speaker change:  rec.change(at, divisor);
//   ... run ...;  rec.finish(machine.now());   (or rec.finish() to end with the last change)
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/common/speaker_synth.h"
#include "backends/common/wav_writer.h"
#include "host/status.h"
#include "platform/types.h"

namespace backends::common {

class SpeakerRecorder {
 public:
  static constexpr int kSampleRate = 48000;

  // Creates the file; a failure names the file.
  host::Status open(const std::string& path, backends::common::SpeakerModel model,
                    int sample_rate = kSampleRate);
  bool is_open() const { return wav_.is_open(); }

  // From clock time `at` on the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  void change(platform::Micros at, std::uint32_t divisor);

  // The run ended at clock time `end`: the sound up to then and a short tail are written and the file is
  // closed. A failure is the first thing that went wrong.
  host::Status finish(platform::Micros end);
  // The same, the run taken to end with the last change (when its end time is not at hand).
  host::Status finish() { return finish(last_change_); }

  // The first error met while writing; the recording stops there. A change at a clock time whose sound
  // the format cannot hold (past 4 GiB of samples) is such an error too, met before anything is rendered.
  const host::Status& error() const { return error_; }
  // A stop signal came during a long render: rendering stopped there, and the file holds the sound up to it.
  bool interrupted() const { return interrupted_; }

 private:
  std::int64_t output_sample(platform::Micros at) const;
  static std::int64_t max_output_sample();
  // Renders up to the output sample `output_end` (clock time `at`); false when it stopped before (a failed
  // write, a time past the format's limit, a stop signal).
  bool render_until(std::int64_t output_end, platform::Micros at);

  std::unique_ptr<backends::common::SpeakerSynth> synth_;
  WavWriter wav_;
  int rate_ = kSampleRate;
  platform::Micros last_change_ = 0;
  host::Status error_;
  bool interrupted_ = false;
};

// The code a run ends with once its recorder is finished: a stop signal that cut the last render short
// ends the run with 128 + the signal (said on standard error), whatever it was to end with.
int stopped_rendering(const SpeakerRecorder& recorder, int code);

}  // namespace backends::common
