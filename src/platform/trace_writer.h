// The trace's writer: each event recorded (platform/trace.h) as one line on a stream, flushed at once.
#pragma once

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

  // Whether what is said of the game (platform::say) is recorded too; off unless asked for.
  bool announcements = false;

 private:
  std::ostream* out_;
};

}  // namespace platform
