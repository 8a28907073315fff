// The time of day on the game's clock.
#pragma once

#include "platform/types.h"

namespace platform {

// Time of day `elapsed` after `start`, to the hundredth of a second, wrapping at midnight.
TimeOfDay add_time(const TimeOfDay& start, Micros elapsed);

}  // namespace platform
