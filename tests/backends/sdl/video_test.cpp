/*
 * Pins palette-to-ARGB conversion at both ends of the range and at rounded values between.
 */
#include "backends/sdl/video.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPalette, SixBitComponentsBecomeEightBitRounded) {
  EXPECT_EQ(backends::sdl::palette_to_argb(platform::Rgb{0, 0, 0}), 0xFF000000u);
  // 63 must reach 255 exactly; a plain shift left by two would stop at 252.
  EXPECT_EQ(backends::sdl::palette_to_argb(platform::Rgb{63, 63, 63}), 0xFFFFFFFFu);
  // 1 * 255 / 63 = 4.05, 32 * 255 / 63 = 129.5 (rounds up), 62 * 255 / 63 = 250.95.
  EXPECT_EQ(backends::sdl::palette_to_argb(platform::Rgb{1, 32, 62}), 0xFF0482FBu);
}

}  // namespace
