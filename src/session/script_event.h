// One timed event of a script.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/types.h"

namespace session {

struct ScriptEvent {
  // skip: the clock, having reached `at`, goes on to `to` (a recorded window run's clock catching up with
  // real time).
  enum class Kind : std::uint8_t { input, snap, skip };
  platform::Micros at = 0;
  // The event is due once the clock is past `at`, or at `at` once this many of the backend's calls have
  // come back at that time (Machine::calls_at).
  int call = 0;
  Kind kind = Kind::input;
  platform::InputEvent input{};
  std::string name;         // snap: the picture's name
  platform::Micros to = 0;  // skip: where the clock goes on to
};

}  // namespace session
