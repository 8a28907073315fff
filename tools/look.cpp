/*
 * Builds the 256-entry palette: palette() sets the sixteen basic colours and the single entries
 * directly, and fill() spreads a few colour stops over each ramp. The ranges from look.h do not
 * overlap and together cover 0..255, so the order of the calls does not matter. A ramp that is
 * moved or resized must stay clear of its neighbours.
 */
#include "look.h"

namespace tools::look {
namespace {

// Stops must rise strictly from 0 to 1000, since fill() divides by the distance between two
// neighbours.
struct Stop {
  int at;  // position along the ramp, 0..1000
  int r, g, b;
};

// Fills the ramp by straight runs between colour stops, rounded to the nearest DAC step.
template <std::size_t N>
void fill(std::array<platform::Rgb, 256>& p, Ramp ramp, const Stop (&stops)[N]) {
  for (int i = 0; i < ramp.count; ++i) {
    // The last entry lands exactly on 1000; a ramp of one entry takes the first stop, avoiding a
    // division by zero.
    const int t = ramp.count == 1 ? 0 : i * 1000 / (ramp.count - 1);
    // The search ends at the last pair of stops, so stops[k + 1] always exists.
    std::size_t k = 0;
    while (k + 2 < N && t > stops[k + 1].at) ++k;
    const Stop& a = stops[k];
    const Stop& b = stops[k + 1];
    const int span = b.at - a.at;
    // Adding half the span rounds to nearest: in kHole's second entry t is 200, and blue is (3 *
    // 800 + 20 * 200 + 500) / 1000 = 6.
    const auto mix = [&](int u, int v) {
      return static_cast<std::uint8_t>((u * (span - (t - a.at)) + v * (t - a.at) + span / 2) / span);
    };
    p[static_cast<std::size_t>(ramp.first + i)] = platform::Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
  }
}

}  // namespace

std::array<platform::Rgb, 256> palette() {
  std::array<platform::Rgb, 256> p{};
  // The sixteen colours of the PC's text screen, for anything that expects them.
  const platform::Rgb basic[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                   {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                   {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                   {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (std::size_t i = 0; i < 16; ++i) p[i] = basic[i];
  fill(p, kSky, {{0, 1, 1, 6}, {500, 5, 4, 17}, {1000, 16, 8, 26}});
  fill(p, kBoard, {{0, 1, 4, 16}, {450, 8, 20, 46}, {800, 20, 36, 60}, {1000, 44, 54, 63}});
  fill(p, kRed, {{0, 14, 0, 1}, {400, 40, 3, 4}, {750, 58, 12, 10}, {1000, 63, 46, 40}});
  fill(p, kYellow, {{0, 24, 14, 0}, {400, 50, 40, 2}, {750, 62, 58, 12}, {1000, 63, 63, 46}});
  fill(p, kGold, {{0, 18, 6, 0}, {300, 44, 20, 2}, {650, 62, 46, 8}, {1000, 63, 63, 44}});
  fill(p, kSteel, {{0, 2, 2, 4}, {500, 30, 31, 36}, {1000, 63, 63, 63}});
  p[kText] = {60, 60, 50};
  fill(p, kHole, {{0, 0, 0, 3}, {1000, 5, 8, 20}});
  p[kShadow] = {0, 0, 2};
  p[kMoveNumber] = {63, 54, 12};
  fill(p, kGreen, {{0, 0, 8, 2}, {500, 8, 38, 12}, {1000, 44, 63, 44}});
  fill(p, kCrimson, {{0, 10, 0, 3}, {500, 44, 4, 10}, {1000, 63, 38, 38}});
  return p;
}

}  // namespace tools::look
