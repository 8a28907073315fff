// The speaker through the page's sound stream. The speaker's changes go to the page's sound thread (an
// AudioWorklet, or a ScriptProcessor where there is none) with their places on the stream, and the samples
// are synthesised there, by the same synthesis as the window's (speaker_module.cpp, speaker-worklet.js):
// no stretch of the page's thread leaves a gap in a tone. A change at clock time t sounds at stream frame
// t * rate + offset, the offset measured at every service from the stream's position, as the window's
// audio does at every buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace backends::web {

class WebSpeaker {
 public:
  // How far ahead of the stream's position a change is placed: the change's latency, bar the device's.
  static constexpr double kLeadSeconds = 0.015;

  // Called at every change and often besides: places the changes that wait. `real` is the real time on
  // the game's clock.
  void service(platform::Micros real);
  // From clock time `at` on the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  void change(platform::Micros at, std::uint32_t divisor);
  // Changes wait for the stream (it is waking from a rest): the service is wanted soon.
  bool active() const { return !pending_.empty(); }
  // Lets the last sound play out: whether it still needs time.
  bool draining(platform::Micros real) const;

 private:
  struct Pending {
    platform::Micros at;
    std::uint32_t divisor;
  };

  std::vector<Pending> pending_;
  int rate_ = 0;
  double offset_ = 0;
  bool anchored_ = false;
  std::uint32_t divisor_ = 0;      // the speaker's state as last told
  platform::Micros last_end_ = 0;  // the clock time of the last change
  platform::Micros waking_since_ = -1;
};

}  // namespace backends::web
