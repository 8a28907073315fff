// The comfort controls' pointer in a real X window on a virtual display: the marker stands over the column
// under the pointer, from the pointer's place in the window (the letterbox's border included), whether the
// X server moved the pointer to a spot or by a relative step; a click drops there. Skipped where Xvfb,
// xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/window_layout.h"
#include "layout/geometry.h"
#include "support/leak_guard.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::read_text;

const std::string kBinary = AMOBA_BINARY;

// The window at scale 2 with square pixels, then widened: the screen stands in the middle, with a black
// border left and right.
constexpr backends::common::Size kWindow{1000, 400};

class ComfortPointer : public testing_support::WindowTest {
 protected:
  void start_window(const std::string& controls) {
    ASSERT_EQ(x_.run("xdotool mousemove 1200 1000"), 0);
    start_program({kBinary, "--scale", "2", "--no-aspect", "--filter", "nearest", "--controls", controls,
                   "--trace", path("trace.jsonl")});
    focus_game_window();
    // At the display's corner, where the whole widened window is on the display.
    ASSERT_EQ(x_.run("xdotool windowmove --sync " + window_ + " 0 0"), 0);
    ASSERT_EQ(x_.run("xdotool windowsize --sync " + window_ + " " + std::to_string(kWindow.w) + " " +
                     std::to_string(kWindow.h)),
              0);
    // The window has taken its new size when its picture has it; the letterbox is that size's.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto shot = x_.screenshot(window_);
      if (shot && shot->width == kWindow.w && shot->height == kWindow.h) {
        size_ = kWindow;
        break;
      }
      std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(size_, kWindow) << "the window did not take its new size";
    dest_ = backends::common::letterbox(size_, false);
  }

  void x(const std::string& command) { x_.run("xdotool " + command + " 2>/dev/null"); }
  void key(const std::string& k) { x("key --window " + window_ + " " + k); }

  // The window's pixel over the middle of column c's marker place, horizontally, and a row on the board.
  int window_x(int column) const {
    const int screen_x = layout::column_x(column) + layout::kPieceWidth / 2;
    return dest_.x + screen_x * dest_.w / 320;
  }
  int window_y() const { return dest_.y + layout::row_y(4) * dest_.h / 200; }

  // The pointer to the spot over column c, as the X server puts it there.
  void point_at(int column) {
    x("mousemove --window " + window_ + " " + std::to_string(window_x(column)) + " " +
      std::to_string(window_y()));
  }

  // The column whose marker place shows the player's red piece, from the window's picture; nothing when
  // none or more than one does.
  std::optional<int> marker_column() const {
    const auto shot = x_.screenshot(window_);
    if (!shot || shot->width != size_.w || shot->height != size_.h) return std::nullopt;
    std::optional<int> found;
    for (int c = 1; c <= 7; ++c) {
      int red = 0;
      for (int y = layout::kMarkerY; y < layout::kMarkerY + layout::kPieceHeight; ++y) {
        for (int px = layout::column_x(c); px < layout::column_x(c) + layout::kPieceWidth; ++px) {
          const std::uint32_t rgb = shot->at(dest_.x + px * dest_.w / 320, dest_.y + y * dest_.h / 200);
          const int r = static_cast<int>(rgb >> 16);
          const int g = static_cast<int>((rgb >> 8) & 0xFF);
          const int b = static_cast<int>(rgb & 0xFF);
          red += r > 80 && r > 2 * g && r > 2 * b;
        }
      }
      if (red > layout::kPieceWidth * layout::kPieceHeight / 8) {
        if (found) return std::nullopt;
        found = c;
      }
    }
    return found;
  }

  // Waits until the marker stands over `column` in the window's picture.
  bool marker_reaches(int column) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (marker_column() == column) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // The columns of the player's drops so far, from the trace.
  std::vector<int> player_drops() const {
    std::vector<int> out;
    const std::string trace = read_text(path("trace.jsonl"));
    static const std::regex drop(R"re("ev":"drop","side":"player","col":([0-9]))re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), drop); it != std::sregex_iterator();
         ++it) {
      out.push_back(std::stoi((*it)[1].str()));
    }
    return out;
  }

  // Clicks until the player's drop count reaches `count` (a click while the computer moves is not the
  // player's); false when it does not within a generous time.
  bool click_until_drops(std::size_t count) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      x("click 1");
      const auto deadline = std::chrono::steady_clock::now() + 1500ms;
      while (std::chrono::steady_clock::now() < deadline) {
        if (player_drops().size() >= count) return true;
        std::this_thread::sleep_for(50ms);
      }
    }
    return false;
  }

  // Starts a game from the opening screen.
  void begin_game() {
    key("space");
    std::this_thread::sleep_for(500ms);
    key("j");
  }

  backends::common::Size size_;
  backends::common::Rect dest_;
};

TEST_F(ComfortPointer, MarkerStandsOverTheColumnUnderThePointerAndAClickDropsThere) {
  start_window("comfort");
  ASSERT_GT(dest_.x, 0) << "the window is letterboxed";
  begin_game();
  // Three drops in one game: the computer cannot have won before the third.
  const std::vector<int> columns = {7, 1, 4};
  std::vector<int> dropped;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The pointer is moved from beside the board to the column: the marker follows its place, not its
    // motion.
    x("mousemove --window " + window_ + " 5 " + std::to_string(window_y()));
    point_at(columns[i]);
    ASSERT_TRUE(marker_reaches(columns[i]))
        << "drop " << i << ": the marker stands on " << marker_column().value_or(0);
    ASSERT_TRUE(click_until_drops(i + 1)) << err();
    dropped.push_back(columns[i]);
  }
  EXPECT_EQ(player_drops(), dropped);
  // Esc leaves the game (or an end screen) and quits at the menu.
  EXPECT_EQ(escape_until_the_end(), 0) << err();
}

TEST_F(ComfortPointer, RelativeStepsOfThePointerLeaveTheMarkerUnderIt) {
  start_window("comfort");
  begin_game();
  point_at(2);
  ASSERT_TRUE(marker_reaches(2));
  // Three columns to the right by relative steps of the X pointer, a few pixels at a time.
  const int distance = window_x(5) - window_x(2);
  const int step = distance / 6;
  for (int i = 0; i < 5; ++i) x("mousemove_relative -- " + std::to_string(step) + " 0");
  x("mousemove_relative -- " + std::to_string(distance - 5 * step) + " 0");
  EXPECT_TRUE(marker_reaches(5)) << "the marker stands on " << marker_column().value_or(0);
  ASSERT_TRUE(click_until_drops(1));
  EXPECT_EQ(player_drops(), std::vector<int>{5});
}

}  // namespace
