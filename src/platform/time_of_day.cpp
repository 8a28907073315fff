/*
 * Adds elapsed game time to a clock time by counting in hundredths of a second.
 */
#include "platform/time_of_day.h"

#include <cstdint>

namespace platform {

TimeOfDay add_time(const TimeOfDay& start, Micros elapsed) {
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 100;
  const std::int64_t begin =
      ((std::int64_t{start.hours} * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  // 23:59:59.99 plus 20000 microseconds is 8640001 hundredths, which wraps to 00:00:00.01.
  const std::int64_t t = (begin + elapsed / 10000) % kDay;
  return TimeOfDay{static_cast<int>(t / 360000), static_cast<int>(t / 6000 % 60),
                   static_cast<int>(t / 100 % 60), static_cast<int>(t % 100)};
}

}  // namespace platform
