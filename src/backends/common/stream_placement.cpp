#include "backends/common/stream_placement.h"

#include <algorithm>

namespace backends::common {

void StreamPlacement::on_request(std::int64_t first, std::size_t n, platform::Micros now,
                                 std::optional<platform::Micros> earliest) {
  // The stream sample that a change made just now should take: past these samples and the step's reach,
  // with the margin.
  const double measured = static_cast<double>(first) + static_cast<double>(n) + reach_ +
                          kMarginSeconds * rate_ - static_cast<double>(now) * rate_ / 1e6;
  if (!anchored_ || measured < offset_ - kStallSeconds * rate_) {
    // Taken afresh with changes already waiting (a device just opened, a stream resumed): late enough that
    // the earliest of them still finds its place open, and so every tone keeps its length.
    offset_ = measured;
    if (earliest) {
      offset_ = std::max(offset_,
                         static_cast<double>(first + reach_) - static_cast<double>(*earliest) * rate_ / 1e6);
    }
    anchored_ = true;
  } else {
    offset_ = std::max(measured, offset_ - kSlideSamples);
  }
}

}  // namespace backends::common
