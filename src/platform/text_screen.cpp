/*
 * Keeps a grid of characters and writes into a window of it. Window edges and cursor are inclusive
 * 1-based whole-screen positions, while cells are indexed from 0. Passing the right edge starts a
 * new line, which scrolls only the window when the cursor is on its bottom row.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace platform {

void TextScreen::reset() {
  for (auto& row : cells_) row.fill(' ');
  foreground = 7;
  background = 0;
  left_ = top_ = 1;
  right_ = kColumns;
  bottom_ = kRows;
  cursor_x_ = cursor_y_ = 1;
}

void TextScreen::set_window(int left, int top, int right, int bottom) {
  // An invalid window is ignored, as the PC's runtime did.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) return;
  left_ = left, top_ = top, right_ = right, bottom_ = bottom;
  cursor_x_ = left_, cursor_y_ = top_;
}

void TextScreen::clear() {
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x)
      cells_[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = ' ';
  }
  cursor_x_ = left_, cursor_y_ = top_;
}

void TextScreen::go_to(int column, int row) {
  // In a window starting at column 10, column 3 becomes 12; a target outside the window leaves the
  // cursor alone.
  const int x = left_ + column - 1;
  const int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  cursor_x_ = x, cursor_y_ = y;
}

void TextScreen::write(std::string_view cp437_text) {
  for (char ch : cp437_text) {
    cells_[static_cast<std::size_t>(cursor_y_ - 1)][static_cast<std::size_t>(cursor_x_ - 1)] =
        static_cast<std::uint8_t>(ch);
    // Wraps at once, so filling the bottom-right cell already scrolls and the cursor stays inside
    // the window.
    if (++cursor_x_ > right_) new_line();
  }
}

void TextScreen::new_line() {
  cursor_x_ = left_;
  if (cursor_y_ == bottom_) {
    scroll();
  } else {
    ++cursor_y_;
  }
}

void TextScreen::scroll() {
  // Goes downwards so that each row is read before it is overwritten; index y holds the row below
  // row y.
  for (int y = top_; y < bottom_; ++y) {
    auto& to = cells_[static_cast<std::size_t>(y - 1)];
    const auto& from = cells_[static_cast<std::size_t>(y)];
    std::copy(from.begin() + left_ - 1, from.begin() + right_, to.begin() + left_ - 1);
  }
  auto& last = cells_[static_cast<std::size_t>(bottom_ - 1)];
  std::fill(last.begin() + left_ - 1, last.begin() + right_, std::uint8_t{' '});
}

std::string TextScreen::row_text(int row) const {
  if (row < 1 || row > kRows) return {};
  const auto& r = cells_[static_cast<std::size_t>(row - 1)];
  return std::string(r.begin(), r.end());
}

}  // namespace platform
