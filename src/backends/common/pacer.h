// Real time for the backends whose game keeps to it (the window, the browser): when a frame may go out, and
// how the game's clock waits for real time to catch up with it (`run_until`). Pure timing: the backend reads
// the real clock, sleeps, takes input, shows frames and plays sound for it.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace backends::common {

// What a real-time backend does while its game's clock waits for real time.
class RealTime {
 public:
  RealTime() = default;
  RealTime(const RealTime&) = delete;
  RealTime& operator=(const RealTime&) = delete;
  virtual ~RealTime() = default;

  // Real time on the game's clock.
  virtual platform::Micros real_now() = 0;
  // Sleeps until the real time `until` (a backend may take input meanwhile, and then end the sleep early only
  // when the game is to stop). A time that has passed sleeps no longer than it takes to let others have their
  // turn.
  virtual void sleep_until(platform::Micros until) = 0;
  // Whether the game is to stop (its window was closed): the clock then waits no more.
  virtual bool stopping() { return false; }
  // The backend's work after a sleep: the input that came, the frame that is due, the sound.
  virtual void serve() = 0;
  // Whether a frame is wanted now (`Pacer::frame_wanted` of what the backend shows).
  virtual bool frame_wanted() = 0;
  // The real time to wake at for the backend's own work (a block of sound, a held touch), when that comes
  // before `wake`; otherwise `wake`. `real` is real time now.
  virtual platform::Micros own_wake(platform::Micros wake, platform::Micros /*real*/) { return wake; }
};

class Pacer {
 public:
  // Sleeping costs a system call (or a turn of the browser's loop) and wakes late anyway: the game's clock is
  // let run ahead of real time by up to this much before the backend sleeps.
  static constexpr platform::Micros kLead = 1000;
  // Up to this far behind real time the game's clock keeps its own pace (the next waits are shorter, so a
  // slow frame does not lengthen a tone of a sweep); further behind, it jumps to real time.
  static constexpr platform::Micros kBehindLimit = 10000;

  // `frame_gap`: the least time between two frames; `behind_limit`: how far behind real time the clock keeps
  // its own pace (a page, whose thread may be busy for tens of milliseconds, lets it lag further).
  explicit Pacer(platform::Micros frame_gap, platform::Micros behind_limit = kBehindLimit)
      : frame_gap_(frame_gap), behind_limit_(behind_limit) {}

  // Whether a frame is wanted: the picture can be seen (`visible`), and the screen's `generation` has not
  // been shown yet, or no frame went out yet, or the whole picture is to be drawn again. Never a frame
  // without a change.
  bool frame_wanted(bool visible, std::uint64_t generation) const {
    return visible && (redraw_ || !shown_any_ || generation != shown_);
  }
  // Whether a wanted frame may go out at the real time `real`: the first at once, the next no sooner than the
  // frame gap after the one before.
  bool frame_may_go(platform::Micros real) const { return !shown_any_ || real - last_frame_ >= frame_gap_; }
  // The real time from which the next frame may go out.
  platform::Micros next_frame() const { return last_frame_ + frame_gap_; }
  // A frame of the screen's `generation` went out at the real time `real`.
  void frame_shown(std::uint64_t generation, platform::Micros real);
  // The whole picture is to be drawn again (a resize, an expose), changed or not.
  void redraw() { redraw_ = true; }
  // As if no frame had gone out: the next goes out at once (a new window, a lost renderer).
  void start_over() { shown_any_ = false; }
  bool shown_any() const { return shown_any_; }
  // Whether the last frame showed the screen's `generation`.
  bool showing(std::uint64_t generation) const { return shown_any_ && generation == shown_; }

  // Lets real time catch up with the game's clock at `now`. Sleeps while the clock is more than the lead
  // ahead of real time, waking on the way whenever a wanted frame or the backend's own work is due, and
  // serves the backend after each sleep. The clock's new time: `now`, or real time when the clock fell too
  // far behind.
  platform::Micros run_until(RealTime& backend, platform::Micros now) const;

  // When a wait for input that began at the real time `real` wakes at the latest: `longest` later, or when
  // the next frame may go out if one is wanted.
  platform::Micros input_wake(bool frame_wanted, platform::Micros real, platform::Micros longest) const;

 private:
  platform::Micros frame_gap_;
  platform::Micros behind_limit_;
  std::uint64_t shown_ = 0;  // the screen's generation in the last frame
  bool shown_any_ = false;
  bool redraw_ = false;
  platform::Micros last_frame_ = 0;
};

}  // namespace backends::common
