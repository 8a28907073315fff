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

#include "backends/common/wav_writer.h"
#include "platform/speaker_synth.h"
#include "platform/status.h"
#include "platform/types.h"

namespace backends::common {

class SpeakerRecorder {
 public:
  static constexpr int kSampleRate = 48000;

  // Creates the file; a failure names the file.
  platform::Status open(const std::string& path, platform::SpeakerModel model, int sample_rate = kSampleRate);
  bool is_open() const { return wav_.is_open(); }

  // From clock time `at` on the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  void change(platform::Micros at, std::uint32_t divisor);

  // The run ended at clock time `end`: the sound up to then and a short tail are written and the file is
  // closed. A failure is the first thing that went wrong.
  platform::Status finish(platform::Micros end);
  // The same, the run taken to end with the last change (when its end time is not at hand).
  platform::Status finish() { return finish(last_change_); }

  // The first error met while writing; the recording stops there.
  const platform::Status& error() const { return error_; }

 private:
  std::int64_t output_sample(platform::Micros at) const;
  void render_until(std::int64_t output_end);

  std::unique_ptr<platform::SpeakerSynth> synth_;
  WavWriter wav_;
  int rate_ = kSampleRate;
  platform::Micros last_change_ = 0;
  platform::Status error_;
};

}  // namespace backends::common
