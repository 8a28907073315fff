// The trace's writer: each event recorded (platform/trace.h) as one line on a stream. The lines go out in
// whole lines: the stream is flushed when the machine waits for input, when much has gathered, and at the
// end (the stream's own flush), so a run that writes many lines between waits costs few writes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string_view>

#include "platform/trace.h"
#include "platform/types.h"

namespace platform {

class Trace {
 public:
  explicit Trace(std::ostream& out) : out_(&out) {}
  void event(Micros t, std::string_view ev, std::initializer_list<TraceField> fields = {});
  // Hands what has gathered to the stream's destination.
  void flush();

  // Whether what is said of the game (platform::say) is recorded too; off unless asked for.
  bool announcements = false;

 private:
  // Lines gathered beyond this many bytes go out at once.
  static constexpr std::size_t kGather = 4 * 1024;
  std::ostream* out_;
  std::size_t gathered_ = 0;
};

}  // namespace platform
