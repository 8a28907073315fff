// The speaker through the page's sound stream (an AudioWorklet, or a ScriptProcessor where there is none).
// The samples are rendered here by the same synthesis as the window's and handed to the page a short lead
// ahead of what the stream plays. A change at clock time t sounds at stream frame t * rate + offset, the
// offset measured at every service from the stream's position, as the window's audio does at every buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/speaker_synth.h"
#include "platform/types.h"

namespace backends::web {

class WebSpeaker {
 public:
  // How far ahead of the stream's position samples are rendered: the change's latency, bar the device's.
  static constexpr double kLeadSeconds = 0.015;

  // Called often (at least every few milliseconds while sound plays): takes in the changes and renders
  // up to the lead. `real` is the real time on the game's clock.
  void service(platform::Micros real);
  // From clock time `at` on the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  void change(platform::Micros at, std::uint32_t divisor);
  // A tone sounds or fades, or a change waits: the service is wanted soon.
  bool active() const;
  // Lets the last sound play out: whether it still needs service.
  bool draining(platform::Micros real) const;

 private:
  struct Pending {
    platform::Micros at;
    std::uint32_t divisor;
  };
  void restart(double frame, std::uint32_t divisor);

  std::unique_ptr<platform::SpeakerSynth> synth_;
  int rate_ = 0;
  double base_ = 0;  // the stream frame of the synthesis' sample 0
  double offset_ = 0;
  bool anchored_ = false;
  std::uint32_t divisor_ = 0;  // the speaker's state as last told
  std::vector<Pending> pending_;
  std::vector<float> block_;
  platform::Micros last_end_ = 0;  // the clock time of the last change
};

}  // namespace backends::web
