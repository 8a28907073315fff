/*
 * Draws a small game-board icon in two forms, as ARGB pixels at any size and as SVG text, from one
 * set of colours, one 64-unit geometry and one table of pieces. For pixels, each point of the
 * drawing is given a colour, a grid of such points is averaged into a pixel, and the average is
 * packed into 32 bits. The SVG path runs no sampling: it writes the same rectangles and circles as
 * shapes. A change to the geometry has to keep both paths in step.
 */
#include "backends/common/icon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace backends::common {
namespace {

// Components run from 0 to 1; while a pixel is being averaged the same type holds sums that go
// above 1.
struct Colour {
  double r, g, b, a;
};

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kBoard{0.12, 0.30, 0.78, 1};
constexpr Colour kBoardEdge{0.06, 0.15, 0.45, 1};
constexpr Colour kHole{0.93, 0.95, 1.0, 1};
constexpr Colour kPlayer{0.88, 0.12, 0.10, 1};
constexpr Colour kComputer{0.98, 0.80, 0.10, 1};

constexpr int kColumns = 7;
constexpr int kRows = 8;
constexpr double kCell = 8.0;  // the board's cells, 8 x 7 pixels
constexpr double kCellHeight = 7.0;
// Seven columns of 8 and eight rows of 7 both come to 56, so a margin of 4 on each side fills the
// 64 units exactly.
constexpr double kLeft = 4.0;
constexpr double kTop = 4.0;

// Which piece fills a cell (column, row from the top, 0-based): 0 none, 1 the player's, 2 the computer's.
int piece_at(int column, int row) {
  // Four of the player's on a rising diagonal, with the computer's pieces beneath and beside them.
  static constexpr int kCells[kRows][kColumns] = {
      {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0},
      {0, 0, 0, 0, 1, 2, 0}, {0, 0, 2, 1, 2, 2, 0}, {0, 0, 1, 2, 1, 1, 0}, {0, 1, 2, 2, 1, 2, 2}};
  // The table is stored by rows, so the indexes go in the reverse order of the parameters.
  return kCells[row][column];
}

// The colour at a point of the icon (in pixels, continuous).
Colour colour_at(double x, double y) {
  const double right = kLeft + kColumns * kCell;
  const double bottom = kTop + kRows * kCellHeight;
  // The rim is 2 units wide around the board, from 2 up to 62, which leaves 2 clear units at the
  // icon's border.
  if (x < kLeft - 2 || x >= right + 2 || y < kTop - 2 || y >= bottom + 2) return kClear;
  if (x < kLeft || x >= right || y < kTop || y >= bottom) return kBoardEdge;
  // The point is already inside the board; the minimum keeps the index within the table even if
  // the division rounds up.
  const int column = std::min(kColumns - 1, static_cast<int>((x - kLeft) / kCell));
  const int row = std::min(kRows - 1, static_cast<int>((y - kTop) / kCellHeight));
  const double cx = kLeft + (column + 0.5) * kCell;
  const double cy = kTop + (row + 0.5) * kCellHeight;
  const double d = std::hypot(x - cx, y - cy);
  // A radius of 3 in a cell 8 wide and 7 high leaves board colour between neighbouring pieces. The
  // SVG circles repeat this radius as text, so the two must change together.
  if (d > 3.0) return kBoard;
  switch (piece_at(column, row)) {
    case 1:
      return kPlayer;
    case 2:
      return kComputer;
    default:
      return kHole;
  }
}

std::uint32_t pack(const Colour& c) {
  const auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  // Alpha goes in the top byte, then red, green and blue; the colour is not multiplied by alpha.
  return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

std::vector<std::uint32_t> draw(int size) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  constexpr int kSamples = 4;  // 4 x 4 samples a pixel smooth the round pieces' edges
  // The drawing is made for 64 x 64; a larger icon is the same drawing, finer.
  const double unit = static_cast<double>(kIconSize) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid inside the pixel, at 0.125, 0.375, 0.625
          // and 0.875, then are scaled to the 64-unit drawing.
          const Colour c = colour_at((x + (sx + 0.5) / kSamples) * unit, (y + (sy + 0.5) / kSamples) * unit);
          // Weighting by alpha keeps the black of clear samples out of the rim's colour.
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      }
      const double n = kSamples * kSamples;
      // Colour is divided by the summed alpha, but alpha by the sample count. At size 16, a pixel
      // halfway down the left border has 8 rim and 8 clear samples: it keeps the full rim colour
      // with alpha 0.5, packed as 128. The test avoids dividing by zero where every sample is
      // clear.
      const Colour c = sum.a > 0 ? Colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n} : kClear;
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          pack(c);
    }
  }
  return px;
}

std::string hex(const Colour& c) {
  // The mask drops alpha, leaving six hex digits: the hole colour gives 237, 242, 255, so
  // "#edf2ff".
  const std::uint32_t rgb = pack(c) & 0xFFFFFFu;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (int shift = 20; shift >= 0; shift -= 4) out += kDigits[(rgb >> shift) & 0xFu];
  return out;
}

std::string number(double v) {
  std::string s = std::to_string(v);
  // The text has six decimals, so trimming zeros stops at the point at the latest: 7.5 becomes
  // "7.5", and 60 becomes "60." and then "60", its own zero kept.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

const std::array<std::uint32_t, kIconSize * kIconSize>& icon_pixels() {
  // Drawn on the first call only; the returned reference stays valid because the array is static.
  static const auto pixels = [] {
    std::array<std::uint32_t, kIconSize * kIconSize> a{};
    const std::vector<std::uint32_t> v = draw(kIconSize);
    std::copy(v.begin(), v.end(), a.begin());
    return a;
  }();
  return pixels;
}

std::vector<std::uint32_t> icon_pixels(int size) {
  return draw(size);
}

std::string icon_svg() {
  const double right = kLeft + kColumns * kCell;
  const double bottom = kTop + kRows * kCellHeight;
  std::string out =
      "<?xml version='1.0' encoding='UTF-8'?>\n"
      "<svg xmlns='http://www.w3.org/2000/svg' width='" +
      std::to_string(kIconSize) + "' height='" + std::to_string(kIconSize) + "' viewBox='0 0 " +
      std::to_string(kIconSize) + " " + std::to_string(kIconSize) + "'>\n";
  // Later SVG shapes cover earlier ones, so the rim comes first, then the board, then the circles.
  out += "  <rect x='" + number(kLeft - 2) + "' y='" + number(kTop - 2) + "' width='" +
         number(right - kLeft + 4) + "' height='" + number(bottom - kTop + 4) + "' fill='" + hex(kBoardEdge) +
         "'/>\n";
  out += "  <rect x='" + number(kLeft) + "' y='" + number(kTop) + "' width='" + number(right - kLeft) +
         "' height='" + number(bottom - kTop) + "' fill='" + hex(kBoard) + "'/>\n";
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int piece = piece_at(column, row);
      // The same mapping from table value to colour as in the pixel drawing.
      const Colour& c = piece == 1 ? kPlayer : piece == 2 ? kComputer : kHole;
      out += "  <circle cx='" + number(kLeft + (column + 0.5) * kCell) + "' cy='" +
             number(kTop + (row + 0.5) * kCellHeight) + "' r='3' fill='" + hex(c) + "'/>\n";
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace backends::common
