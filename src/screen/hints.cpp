#include "screen/hints.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "layout/geometry.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/graphics.h"

namespace screen {
namespace {

// The palette's entries the pictures use: white, the text's ink, the lettering's shadow and the brightest
// gold.
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kInk = 192;
constexpr std::uint8_t kShadow = 199;
constexpr std::uint8_t kGold = 159;
// The gold of the board picture's names of the pieces' owners.
constexpr std::uint8_t kOwnerGold = 154;

constexpr platform::TextStyle kSmall{platform::SMALLFONT, platform::HORIZDIR, 4};

void pixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return;
  platform::frame_buffer()[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = colour;
}

std::uint8_t at(int x, int y) {
  return platform::frame_buffer()[static_cast<std::size_t>(y * platform::kScreenWidth + x)];
}

// Paints the rectangle over with the background beside it: each pixel takes the colour of the pixel in the
// four columns from `strip_x` that has its place in the background's 4 x 4 dither (the same column modulo
// 4, the same row).
void repaint_background(const layout::Corners& r, int strip_x) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) pixel(x, y, at(strip_x + ((x - strip_x) & 3), y));
  }
}

void fill(const layout::Corners& r, std::uint8_t colour) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) pixel(x, y, colour);
  }
}

// Text with its shadow one pixel right and down, as the pictures' lettering has it.
void shadowed_text(int x, int y, std::string_view text, std::uint8_t colour) {
  platform::draw_text(x + 1, y + 1, text, kSmall, kShadow);
  platform::draw_text(x, y, text, kSmall, colour);
}

}  // namespace

void draw_comfort_keys(const texts::Texts& words) {
  const layout::Corners& panel = layout::kKeyReminder;
  // The panel's own background, from the strip left of its text.
  repaint_background(panel, layout::kKeyReminderStripX);
  int y = layout::kKeyReminderFirstLine;
  for (const std::string_view line : words.comfort_keys) {
    shadowed_text(layout::kKeyReminderTextX, y, platform::cp437_from_utf8(line), kInk);
    y += layout::kKeyReminderLineStep;
  }
  platform::frame_written();
}

void draw_go_on_line(GoOnPlace place, const texts::Texts& words) {
  const std::array<std::string, 2> parts = {platform::cp437_from_utf8(words.go_on[0]),
                                            platform::cp437_from_utf8(words.go_on[1])};
  if (place == GoOnPlace::end_screen) {
    const std::string line = parts[0] + " " + parts[1];
    const layout::Corners& band = layout::kOwnersBand;
    repaint_background(band, layout::kOwnersBandStripX);
    const int x = (band.x1 + band.x2 + 1 - platform::text_width(line, kSmall)) / 2;
    shadowed_text(x, band.y1 + layout::kOwnersBandTextDy, line, kInk);
  } else {
    // A box of its own, black as the screen, framed in gold, over whatever text reaches there.
    const layout::Corners& box = layout::kDescriptionGoOn;
    fill(box, 0);
    for (int x = box.x1; x <= box.x2; ++x) {
      pixel(x, box.y1, kGold);
      pixel(x, box.y2, kGold);
    }
    for (int y = box.y1; y <= box.y2; ++y) {
      pixel(box.x1, y, kGold);
      pixel(box.x2, y, kGold);
    }
    int y = box.y1 + 3;
    for (const std::string& line : parts) {
      platform::draw_text((box.x1 + box.x2 + 1 - platform::text_width(line, kSmall)) / 2, y, line, kSmall,
                          kGold);
      y += layout::kDescriptionLineStep;
    }
  }
  platform::frame_written();
}

void draw_side_names(const texts::Texts& words) {
  repaint_background(layout::kRedOwner, layout::kOwnersBandStripX);
  repaint_background(layout::kYellowOwner, layout::kOwnersBandStripX);
  shadowed_text(layout::kRedOwnerText.x, layout::kRedOwnerText.y, platform::cp437_from_utf8(words.sides[0]),
                kOwnerGold);
  shadowed_text(layout::kYellowOwnerText.x, layout::kYellowOwnerText.y,
                platform::cp437_from_utf8(words.sides[1]), kOwnerGold);
  platform::frame_written();
}

void draw_turn_line(std::string_view utf8) {
  const layout::Corners& band = layout::kTurnBand;
  repaint_background(band, layout::kOwnersBandStripX);
  const std::string line = platform::cp437_from_utf8(utf8);
  const int x = (band.x1 + band.x2 + 1 - platform::text_width(line, kSmall)) / 2;
  shadowed_text(x, layout::kTurnBandTextY, line, kGold);
  platform::frame_written();
}

void draw_tally_line(std::string_view utf8) {
  const layout::Corners& band = layout::kTallyBand;
  repaint_background(band, layout::kOwnersBandStripX);
  const std::string line = platform::cp437_from_utf8(utf8);
  const int x = (band.x1 + band.x2 + 1 - platform::text_width(line, kSmall)) / 2;
  shadowed_text(x, layout::kTallyBandTextY, line, kInk);
  platform::frame_written();
}

void mark_line(const rules::LineOfFour& line) {
  auto centre = [](const rules::CellPosition& p) {
    return layout::Point{layout::column_x(p.c) + layout::kPieceWidth / 2,
                         layout::row_y(p.r) + layout::kPieceHeight / 2};
  };
  // The line's two ends are the cells furthest apart.
  layout::Point a = centre(line[0]);
  layout::Point b = a;
  int longest = -1;
  for (const auto& p : line) {
    for (const auto& q : line) {
      const layout::Point pp = centre(p);
      const layout::Point qq = centre(q);
      const int d = (pp.x - qq.x) * (pp.x - qq.x) + (pp.y - qq.y) * (pp.y - qq.y);
      if (d > longest) {
        longest = d;
        a = pp;
        b = qq;
      }
    }
  }
  // A dark edge, then a white band inside it.
  for (int d = -2; d <= 2; ++d) {
    for (int e = -2; e <= 2; ++e) platform::draw_line(a.x + d, a.y + e, b.x + d, b.y + e, kShadow);
  }
  for (int d = -1; d <= 1; ++d) {
    for (int e = -1; e <= 1; ++e) {
      if (d * e == 0) platform::draw_line(a.x + d, a.y + e, b.x + d, b.y + e, kWhite);
    }
  }
  platform::frame_written();
}

}  // namespace screen
