// The end-of-game screens on their own: picture, tones, the wait that leaves the key, the wipes' order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assets/result_pictures.h"
#include "backends/headless/headless_backend.h"
#include "game/end_screens.h"
#include "host/exit.h"
#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "session/script.h"

namespace {

using platform::Micros;

constexpr std::uint8_t kBoard = 5;

void set_picture(assets::FEL& f, int w, int h, std::uint8_t c) {
  f.fill(0);
  f[0] = static_cast<std::uint8_t>(w - 1);
  f[2] = static_cast<std::uint8_t>(h - 1);
  for (int i = 0; i < w * h; ++i) f[static_cast<std::size_t>(4 + i)] = c;
}

struct Shown {
  std::vector<std::uint32_t> hz;  // each change of the speaker, 0 for silence
  std::vector<Micros> at;
  platform::Screen mid;  // the screen at the snapshot
  platform::Screen end;
  bool key_pending = false;
  int colour = -1;
  Micros done = 0;
};

// Keeps the tones and the screen at the snapshot.
class ShownObserver : public session::HeadlessObserver {
 public:
  explicit ShownObserver(Shown& s) : s_(s) {}
  void snapshot(const std::string& /*name*/, const platform::Machine& m) override { s_.mid = m.screen; }
  void speaker(Micros at, std::uint32_t divisor) override {
    s_.hz.push_back(divisor == 0 ? 0 : platform::kTimerHz / divisor);
    s_.at.push_back(at);
  }

 private:
  Shown& s_;
};

Shown show(void (*screen)(game::Program&), const std::string& script) {
  Shown s;
  ShownObserver observer(s);
  backends::headless::HeadlessBackend backend(session::InputScript(session::parse_script(script, "end")), {},
                                              &observer);
  platform::Machine machine(&backend);
  game::Program program;
  set_picture(program.results.NY, 40, 20, 20);
  set_picture(program.results.NYT, 36, 18, 21);
  set_picture(program.results.DN, 44, 22, 22);
  machine.screen.pixels.fill(kBoard);
  platform::SETCOLOR(77);
  screen(program);
  s.end = machine.screen;
  s.key_pending = machine.keys.pending();
  s.colour = platform::GETCOLOR();
  s.done = machine.now();
  return s;
}

// One sweep step: SOUND's cost on the clock and DELAY(2).
constexpr Micros kStep = platform::kSoundCost + 2000;

TEST(EndScreens, PlayerWonRisingSweepThenWaitThenHorizontalWipe) {
  // The key comes during the sweep; the wait ends as soon as the sweep is over.
  const Micros wipe_start = 255 * kStep;
  const Micros mid = wipe_start + 120 * 2 * platform::kLineCost;  // within passes 100..139
  const Shown s = show(game::NYERTJAT, "at 100 key x\nat " + std::to_string(mid / 1000) + " snap mid\n");
  // 10 Hz is no tone: the sweep is heard from 20 Hz, then silence.
  ASSERT_EQ(s.hz.size(), 255u);
  EXPECT_EQ(s.hz.front(), 1193181u / (1193181u / 20u));
  EXPECT_EQ(s.at.front(), kStep);
  EXPECT_EQ(s.hz[253], 1193181u / (1193181u / 2550u));
  EXPECT_EQ(s.hz.back(), 0u);
  EXPECT_EQ(s.at.back(), wipe_start);
  EXPECT_EQ(s.done, wipe_start + 480 * platform::kLineCost);
  // Mid-wipe, between passes 100 and 139 (they draw off the screen): the even rows black, the odd untouched.
  for (int y = 0; y < 200; ++y) {
    EXPECT_EQ(s.mid.at(300, y), y % 2 == 0 ? 0 : kBoard) << y;
    EXPECT_EQ(s.mid.at(319, y), y % 2 == 0 ? 0 : kBoard) << y;
  }
  for (auto p : s.end.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(s.key_pending);
  EXPECT_EQ(s.colour, 0);
}

TEST(EndScreens, ComputerWonFallingSweepThenVerticalWipe) {
  const Micros wipe_start = 255 * kStep;
  const Micros mid = wipe_start + 80 * 2 * platform::kLineCost + platform::kLineCost / 2;
  const Shown s = show(game::NYERTGEP, "at 0 key x\nat " + std::to_string(mid / 1000) + " snap mid\n");
  ASSERT_EQ(s.hz.size(), 255u);  // 2550 down to 20 (10 keeps the 20 Hz tone), then silence
  EXPECT_EQ(s.hz.front(), 1193181u / (1193181u / 2550u));
  EXPECT_EQ(s.hz[253], 1193181u / (1193181u / 20u));
  EXPECT_EQ(s.hz.back(), 0u);
  EXPECT_EQ(s.at.back(), wipe_start);
  EXPECT_EQ(s.done, wipe_start + 642 * platform::kLineCost);
  // After 80 passes: the even columns 0..158 black from top to bottom, everything else untouched.
  for (int x = 0; x < 320; ++x) {
    const std::uint8_t want = (x % 2 == 0 && x <= 158) ? 0 : kBoard;
    EXPECT_EQ(s.mid.at(x, 0), want) << x;
    EXPECT_EQ(s.mid.at(x, 199), want) << x;
  }
  for (auto p : s.end.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(s.key_pending);
}

TEST(EndScreens, DrawWaitsFirstThenGlidesAndLeavesTheScreen) {
  const Shown s = show(game::DONTETLEN, "at 1000 key x\n");
  ASSERT_FALSE(s.hz.empty());
  EXPECT_EQ(s.at.front(), 1000000);  // the first tone comes with the key that ends the wait
  EXPECT_EQ(s.hz.front(), 1193181u / (1193181u / 4092u));
  EXPECT_EQ(s.hz.back(), 0u);
  EXPECT_EQ(s.done, 1000000 + 8184 * platform::kSoundCost);
  // The picture stays over the board, the colour is untouched.
  EXPECT_EQ(s.end.at(142, 118), 22);
  EXPECT_EQ(s.end.at(185, 139), 22);
  EXPECT_EQ(s.end.at(186, 139), kBoard);
  EXPECT_EQ(s.end.at(141, 118), kBoard);
  EXPECT_EQ(s.colour, 77);
  EXPECT_TRUE(s.key_pending);
}

TEST(EndScreens, TheLeftButtonEndsTheWaitAndLeavesNoKey) {
  const Shown s = show(game::DONTETLEN, "at 0 press left\n");
  EXPECT_EQ(s.done, 8184 * platform::kSoundCost);
  EXPECT_FALSE(s.key_pending);
  EXPECT_EQ(s.end.at(142, 110), kBoard);  // the draw picture lies lower
}

TEST(EndScreens, PicturesAtTheirPlaces) {
  struct Case {
    void (*screen)(game::Program&);
    int x, y, w, h;
    std::uint8_t colour;
  };
  const Case cases[] = {
      {game::NYERTJAT, layout::kPlayerWonPicture.x, layout::kPlayerWonPicture.y, 40, 20, 20},
      {game::NYERTGEP, layout::kComputerWonPicture.x, layout::kComputerWonPicture.y, 36, 18, 21},
      {game::DONTETLEN, layout::kDrawPicture.x, layout::kDrawPicture.y, 44, 22, 22}};
  for (const auto& c : cases) {
    // A snapshot during the wait (the win screens wait after their sweep of about half a second).
    const Shown s = show(c.screen, "at 700 snap wait\nat 800 key x\n");
    EXPECT_EQ(s.mid.at(c.x, c.y), c.colour);
    EXPECT_EQ(s.mid.at(c.x + c.w - 1, c.y + c.h - 1), c.colour);
    EXPECT_EQ(s.mid.at(c.x + c.w, c.y), kBoard);
    EXPECT_EQ(s.mid.at(c.x - 1, c.y), kBoard);
    EXPECT_EQ(s.mid.at(c.x, c.y + c.h), kBoard);
  }
}

}  // namespace
