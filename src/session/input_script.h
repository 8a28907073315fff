// The input of a headless run: timed events, handed to the machine as the virtual clock reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/types.h"
#include "session/event_list.h"
#include "session/script_event.h"

namespace session {

class HeadlessObserver;

// The events in time order and the position in them. Only delays and the cost of drawing move the clock;
// when the program waits for input the clock jumps to the next event, and when there is none the run
// stalls (Stall is thrown).
class InputScript {
 public:
  InputScript() = default;
  explicit InputScript(EventList events);

  // Once the last event has come, the program may still run on by itself for a while (a demonstration
  // ends with its end screen, which then waits), counted from the clock's time when it came. A program that
  // runs on longer than this without waiting (the left button held on the demonstration's menu line for good
  // restarts it forever) stalls as well.
  platform::Micros run_on_limit = 60'000'000;

  void add(const ScriptEvent& ev);  // events must come in time order
  std::size_t events_left() const { return events_.size() - next_; }
  bool exhausted() const { return next_ >= events_.size(); }
  // When the next event comes; nothing once the script is exhausted.
  std::optional<platform::Micros> next_at() const;

  // The clock has reached `now`: every event due by then goes to m.deliver(), a snap event to `observer`.
  // Returns the clock's time afterwards.
  platform::Micros run_until(platform::Machine& m, platform::Micros now, HeadlessObserver& observer);
  // The program waits for input: the clock goes on to the next event. Returns the clock's time then.
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now, HeadlessObserver& observer);

 private:
  static void fire(platform::Machine& m, const ScriptEvent& ev, HeadlessObserver& observer);
  static bool due(const ScriptEvent& ev, const platform::Machine& m, platform::Micros now);
  // The next event, read from the list when it is first looked at; the script must not be exhausted.
  const ScriptEvent& next_event() const;
  void pass();

  EventList events_;
  std::size_t next_ = 0;               // the next event's number
  platform::Micros passed_at_ = 0;     // the time of the event before it
  platform::Micros passed_clock_ = 0;  // the clock's time when it came
  // The next event as read, and where the bytes of the one after it begin.
  mutable std::size_t next_offset_ = 0;
  mutable bool next_read_ = false;
  mutable ScriptEvent next_event_;
  // A program that keeps polling and drawing without letting time pass (the marker redrawn over a full
  // column while the button is held) would spin forever in virtual time; after this many calls at one
  // time the clock goes on to the next event, as a real machine's loop would reach it.
  static constexpr int kSpinLimit = 256;
  platform::Micros spin_at_ = -1;
  int spin_count_ = 0;
};

}  // namespace session
