// Draws the glyphs of the game's fonts into a PNG picture, to look at them.
// Usage: amoba_fontsheet DATA_DIR OUTPUT.png PAGE [ZOOM [X Y W H]]
//   page 0: the small font at size 4 and the built-in font; 1: the triplex font at size 1, ASCII;
//   2: the triplex font at size 1, 128..175, and words.
#include <exception>
#include <iostream>
#include <string>

#include "platform/data_dir.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "png_writer.h"

namespace {

using platform::TextStyle;

std::string codes(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

const char* const kSample =
    "\x81gyes j\xa0t\x82kos, \x99r\x94k\x94s \x9a\x81gy: \x90p\x8ft\x82s, Gy\x93ztes\x96l!";

void page_small() {
  int y = 2;
  for (auto [from, to] : {std::pair{32, 79}, std::pair{80, 126}, std::pair{128, 175}}) {
    platform::draw_text(2, y, codes(from, to), TextStyle{2, 0, 4}, 1);
    y += 12;
  }
  for (int i = 0; i < 3; ++i, y += 12) platform::draw_text(2, y, kSample, TextStyle{2, 0, 4}, 2);
  y += 4;
  for (auto [from, to] : {std::pair{32, 70}, std::pair{71, 109}, std::pair{110, 126}, std::pair{128, 165}}) {
    platform::draw_text(2, y, codes(from, to), TextStyle{0, 0, 1}, 1);
    y += 10;
  }
  platform::draw_text(2, y, kSample, TextStyle{0, 0, 1}, 2);
}

void page_triplex(int from, int to) {
  int y = 8;
  for (int c = from; c <= to; c += 20, y += 28) {
    platform::draw_text(4, y, codes(c, std::min(c + 19, to)), TextStyle{1, 0, 1}, 1);
  }
  platform::draw_text(4, y, "28 J\xa0t\x82k Ismertet\x93 Kil\x82p\x82s", TextStyle{1, 0, 1}, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: amoba_fontsheet DATA_DIR OUTPUT.png PAGE [ZOOM [X Y W H]]\n";
    return 64;
  }
  // The tool's own machine, which the sheet is drawn on.
  platform::Machine m(nullptr);
  m.data_dir = argv[1];
  m.screen.palette[1] = {63, 63, 63};
  m.screen.palette[2] = {63, 50, 10};
  switch (std::stoi(argv[3])) {
    case 0:
      page_small();
      break;
    case 1:
      page_triplex(32, 126);
      break;
    default:
      page_triplex(128, 175);
      break;
  }
  try {
    backends::common::Region r;
    if (argc > 8)
      r = backends::common::Region{std::stoi(argv[5]), std::stoi(argv[6]), std::stoi(argv[7]),
                                   std::stoi(argv[8])};
    tools::write_png(m.screen, argv[2], r, argc > 4 ? std::stoi(argv[4]) : 3, false);
  } catch (const std::exception& e) {
    std::cerr << "amoba_fontsheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
