// What a headless backend showed, kept for a test to look at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/types.h"
#include "session/observer.h"

namespace testing_support {

// One speaker() call. It holds no duration: a setting lasts until the `at` of the next entry.
struct SpeakerChange {
  platform::Micros at = 0;
  std::uint32_t divisor = 0;  // 0: silent
};

// The two lists grow in call order, while cursor_shown, in_graphics and finished_code keep only
// the last value reported.
class RecordingObserver : public session::HeadlessObserver {
 public:
  std::vector<SpeakerChange> speaker_log;
  std::vector<std::string> text_lines;  // code page 437
  bool cursor_shown = false;
  bool in_graphics = false;
  // Stays -1 until finished() is called.
  int finished_code = -1;
  // Called at each snapshot, when set.
  std::function<void(const std::string& name, const platform::Machine& m)> on_snap;

  void snapshot(const std::string& name, const platform::Machine& m) override {
    // Calling an empty std::function would throw, so a test that needs no snapshots can leave it
    // unset.
    if (on_snap) on_snap(name, m);
  }
  void speaker(platform::Micros at, std::uint32_t divisor) override {
    speaker_log.push_back(SpeakerChange{at, divisor});
  }
  // The view does not own its characters, so the line is copied into a string.
  void text_line(std::string_view cp437_text) override { text_lines.emplace_back(cp437_text); }
  void cursor(bool visible) override { cursor_shown = visible; }
  void graphics(bool on) override { in_graphics = on; }
  void finished(int code) override { finished_code = code; }
};

}  // namespace testing_support
