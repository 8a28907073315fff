// A machine of its own for each test of the fonts, on the committed data files.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/data_dir.h"
#include "platform/font.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace testing_support {

// The smallest box holding every pixel of the screen that is not colour 0; w == 0 when there is none.
struct InkBox {
  int x = 0, y = 0, w = 0, h = 0;
};

inline InkBox ink_box(const platform::Screen& s) {
  int x0 = platform::kScreenWidth, y0 = platform::kScreenHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (s.at(x, y) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return InkBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The committed data directory of the source tree.
inline std::filesystem::path source_data_dir() {
  return std::filesystem::path(AMOBA_SOURCE_DIR) / "data";
}

// A machine of its own (and so a font cache of its own) on the committed data files.
class FontTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    m().data_dir = source_data_dir();
  }

  platform::Screen& screen() { return m().screen; }
  void clear() { screen().pixels.fill(0); }

  // The ink of a text drawn alone on a cleared screen.
  InkBox ink_of(std::string_view text, const platform::TextStyle& style, int x = 20, int y = 60) {
    clear();
    platform::draw_text(x, y, text, style, 200);
    return ink_box(screen());
  }
};

}  // namespace testing_support
