// The 80 x 25 text screen the program returns to when it ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen() { reset(); }

  void reset();  // text mode 3: blank screen, light grey on black, the whole screen the window
  void set_window(int left, int top, int right, int bottom);
  void clear();                     // clears the window and puts the cursor at its top-left corner
  void go_to(int column, int row);  // 1-based, relative to the window
  // Writes code page 437 characters at the cursor, wrapping at the window's right edge.
  void write(std::string_view cp437_text);
  void new_line();

  int cursor_column() const { return cursor_x_; }  // 1-based, on the whole screen
  int cursor_row() const { return cursor_y_; }
  std::string row_text(int row) const;  // the 80 characters of a row, code page 437
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;

 private:
  void scroll();
  std::array<std::array<std::uint8_t, kColumns>, kRows> cells_{};
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int cursor_x_ = 1, cursor_y_ = 1;
};

}  // namespace platform
