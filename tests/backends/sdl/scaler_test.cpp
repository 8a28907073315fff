// The window's scaler: whole multiples by repetition, the sharp filter's blend where an output pixel falls
// between two screen pixels (as a linear step from the whole multiple gives it), and the output rectangle
// that a changed part of the screen reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/common/window_layout.h"
#include "backends/sdl/scaler.h"
#include "platform/screen.h"
#include "support/case_name.h"

namespace {

using backends::common::Filter;
using backends::common::Rect;
using backends::common::Size;
using backends::sdl::Scaler;
using platform::Screen;
using platform::ScreenRect;

Screen pattern() {
  Screen s;
  for (int i = 0; i < 256; ++i) {
    s.palette[static_cast<std::size_t>(i)] =
        platform::Rgb{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i * 7) % 64),
                      static_cast<std::uint8_t>((i * 13) % 64)};
  }
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) s.at(x, y) = static_cast<std::uint8_t>(x * 5 + y * 11);
  }
  return s;
}

std::uint32_t colour(const Screen& s, int x, int y) {
  const platform::Rgb c = s.palette[s.at(x, y)];
  return 0xFF000000u | (std::uint32_t{platform::widen_6_to_8(c.r)} << 16) |
         (std::uint32_t{platform::widen_6_to_8(c.g)} << 8) | platform::widen_6_to_8(c.b);
}

std::vector<std::uint32_t> draw_all(Scaler& scaler, const Screen& s) {
  const Size n = scaler.size();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(n.w) * static_cast<std::size_t>(n.h), 0);
  scaler.draw(s, Rect{0, 0, n.w, n.h}, out.data(), n.w);
  return out;
}

// The linear step from the whole multiple as a texture sampler computes it, in real numbers: output pixel
// i samples the k-times picture at (i + 0.5) * k * in / out - 0.5, clamped at the edges.
struct Tap {
  int a;
  int b;
  double f;
};
Tap tap(int i, int in, int out) {
  const int k = std::max(1, out / in);
  const int p = k * in;
  double u = (i + 0.5) * p / out - 0.5;
  u = std::clamp(u, 0.0, static_cast<double>(p - 1));
  const int u0 = static_cast<int>(std::floor(u));
  const int u1 = std::min(u0 + 1, p - 1);
  return Tap{u0 / k, u1 / k, u - u0};
}

double channel(std::uint32_t c, int shift) {
  return static_cast<double>((c >> shift) & 0xFF);
}

struct Sharp {
  const char* name;
  Size size;
};

class SharpScale : public ::testing::TestWithParam<Sharp> {};

TEST_P(SharpScale, IsTheLinearStepFromTheWholeMultipleWithinRounding) {
  const Sharp c = GetParam();
  const Screen s = pattern();
  Scaler scaler;
  scaler.configure(c.size, Filter::sharp);
  const std::vector<std::uint32_t> out = draw_all(scaler, s);
  int off = 0;
  for (int y = 0; y < c.size.h; ++y) {
    const Tap ty = tap(y, platform::kScreenHeight, c.size.h);
    for (int x = 0; x < c.size.w; ++x) {
      const Tap tx = tap(x, platform::kScreenWidth, c.size.w);
      const std::uint32_t got =
          out[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.size.w) + static_cast<std::size_t>(x)];
      for (const int shift : {16, 8, 0}) {
        const double top =
            (1 - tx.f) * channel(colour(s, tx.a, ty.a), shift) + tx.f * channel(colour(s, tx.b, ty.a), shift);
        const double bottom =
            (1 - tx.f) * channel(colour(s, tx.a, ty.b), shift) + tx.f * channel(colour(s, tx.b, ty.b), shift);
        const double want = (1 - ty.f) * top + ty.f * bottom;
        // Two roundings (the row's blend, then the column's) and weights in 256ths: within two.
        if (std::abs(channel(got, shift) - want) > 2.0) ++off;
      }
      EXPECT_EQ(got >> 24, 0xFFu);
    }
  }
  EXPECT_EQ(off, 0) << c.size.w << " x " << c.size.h;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpScale,
                         ::testing::Values(Sharp{"TwiceSquare", {640, 400}},
                                           Sharp{"ThreeTimesSquare", {960, 600}},
                                           Sharp{"Between2And3", {800, 500}},
                                           Sharp{"FourThreeAtOne", {320, 240}},
                                           Sharp{"FourThreeAtFour", {1280, 960}},
                                           Sharp{"FourThreeBetween", {1066, 800}}, Sharp{"Odd", {701, 439}}),
                         testing_support::CaseName{});

TEST(Scaler, WholeMultiplesRepeatEachPixelWithEitherFilter) {
  const Screen s = pattern();
  for (const Filter f : {Filter::sharp, Filter::nearest}) {
    for (const int k : {1, 2, 3}) {
      Scaler scaler;
      scaler.configure(Size{320 * k, 200 * k}, f);
      const std::vector<std::uint32_t> out = draw_all(scaler, s);
      bool same = true;
      for (int y = 0; y < 200 * k && same; ++y) {
        for (int x = 0; x < 320 * k && same; ++x) {
          same = out[static_cast<std::size_t>(y * 320 * k + x)] == colour(s, x / k, y / k);
        }
      }
      EXPECT_TRUE(same) << "filter " << static_cast<int>(f) << ", " << k << " times";
    }
  }
}

TEST(Scaler, NearestTakesThePixelUnderEachCentreAndNeverBlends) {
  const Screen s = pattern();
  Scaler scaler;
  scaler.configure(Size{800, 600}, Filter::nearest);
  const std::vector<std::uint32_t> out = draw_all(scaler, s);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const int sx = (2 * x + 1) * 320 / 1600;
      const int sy = (2 * y + 1) * 200 / 1200;
      ASSERT_EQ(out[static_cast<std::size_t>(y * 800 + x)], colour(s, sx, sy)) << x << "," << y;
    }
  }
}

TEST(Scaler, OnlyRowsAndColumnsBetweenTwoScreenPixelsAreBlended) {
  const auto blended = [](int out) {
    const auto axis = backends::sdl::ScaleAxis::make(320, out, Filter::sharp);
    int n = 0;
    for (const auto w : axis.weight) n += w != 0 ? 1 : 0;
    return n;
  };
  // At 2.5 times some output columns fall between two screen columns, not all; at 4.5 times, fewer than a
  // third of them (only those where the four-times picture's blocks meet).
  EXPECT_GT(blended(800), 0);
  EXPECT_LT(blended(800), 800);
  EXPECT_GT(blended(1440), 0);
  EXPECT_LT(blended(1440), 1440 / 3);
  const auto whole = backends::sdl::ScaleAxis::make(320, 960, Filter::sharp);
  for (const auto w : whole.weight) ASSERT_EQ(w, 0);
}

TEST(Scaler, ThePartReachedByAChangeHoldsEveryOutputPixelThatChanged) {
  for (const Filter f : {Filter::sharp, Filter::nearest}) {
    for (const Size size : {Size{640, 400}, Size{800, 500}, Size{1066, 800}, Size{701, 439}}) {
      Scaler scaler;
      scaler.configure(size, f);
      Screen s = pattern();
      const std::vector<std::uint32_t> before = draw_all(scaler, s);
      // A drop's cell changes colour.
      const ScreenRect cell{101, 75, 119, 94};
      for (int y = cell.y0; y < cell.y1; ++y) {
        for (int x = cell.x0; x < cell.x1; ++x) s.at(x, y) = static_cast<std::uint8_t>(s.at(x, y) + 100);
      }
      std::vector<std::uint32_t> after = before;
      const Rect r = scaler.reach(cell);
      ASSERT_GT(r.w, 0);
      ASSERT_GT(r.h, 0);
      // Drawing only the part reached gives the picture drawn whole.
      scaler.draw(s, r, after.data(), size.w);
      EXPECT_EQ(after, draw_all(scaler, s)) << size.w << " x " << size.h;
      // And the part is no larger than the cell's place and a pixel's blend around it.
      EXPECT_LE(r.w, (cell.x1 - cell.x0 + 2) * size.w / 320 + 2);
      EXPECT_LE(r.h, (cell.y1 - cell.y0 + 2) * size.h / 200 + 2);
    }
  }
}

TEST(Scaler, BlendRoundsEachComponent) {
  EXPECT_EQ(backends::sdl::blend(0x000000, 0xFFFFFF, 128), 0x808080u);
  EXPECT_EQ(backends::sdl::blend(0x102030, 0x102030, 77), 0x102030u);
  EXPECT_EQ(backends::sdl::blend(0xFF0000, 0x00FF00, 0), 0xFF0000u);
  EXPECT_EQ(backends::sdl::blend(0xFF00FF, 0x000000, 255), 0x010001u);
}

}  // namespace
