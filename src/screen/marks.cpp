#include "screen/marks.h"

#include <cstddef>

namespace screen {
namespace {

constexpr std::size_t kHeader = 4;  // the width - 1 and the height - 1, two bytes each
constexpr int kUnit = 16;           // positions in sixteenths of a pixel

struct Disk {
  int width = 0;
  int height = 0;
  int x = 0;  // the centre of the piece's pixels, in sixteenths
  int y = 0;
  int radius = 0;  // of a disk with as many pixels, in sixteenths; 0: no piece
};

int isqrt(int n) {
  int r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

int magnitude(int v) {
  return v < 0 ? -v : v;
}

bool is_piece(const platform::Image& piece, const platform::Image& empty, std::size_t i) {
  return piece[i] != empty[i];
}

Disk disk_of(const platform::Image& piece, const platform::Image& empty) {
  Disk d;
  if (piece.size() < kHeader || piece.size() != empty.size()) return d;
  d.width = piece[0] + 256 * piece[1] + 1;
  d.height = piece[2] + 256 * piece[3] + 1;
  if (piece.size() < kHeader + static_cast<std::size_t>(d.width * d.height)) return Disk{};
  int count = 0;
  int sum_x = 0;
  int sum_y = 0;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      if (!is_piece(piece, empty, kHeader + static_cast<std::size_t>(y * d.width + x))) continue;
      sum_x += x;
      sum_y += y;
      ++count;
    }
  }
  if (count == 0) return Disk{};
  d.x = kUnit * sum_x / count;
  d.y = kUnit * sum_y / count;
  // count = pi r^2, pi taken as 22/7.
  d.radius = isqrt(kUnit * kUnit * count * 7 / 22);
  return d;
}

// Paints the pixels of the piece for which `on(dx, dy, radius)` holds, each in sixteenths of a pixel.
template <typename On>
void paint(platform::Image& piece, const platform::Image& empty, std::uint8_t colour, On on) {
  const Disk d = disk_of(piece, empty);
  if (d.radius == 0) return;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const std::size_t i = kHeader + static_cast<std::size_t>(y * d.width + x);
      if (is_piece(piece, empty, i) && on(kUnit * x - d.x, kUnit * y - d.y, d.radius)) piece[i] = colour;
    }
  }
}

}  // namespace

void mark_pieces(platform::Image& player, platform::Image& computer, const platform::Image& empty) {
  // A ring two pixels wide, its inside a third of the way out; a cross of two diagonals, each about two
  // pixels wide, reaching 0.6 of the way out.
  paint(player, empty, kRingColour, [](int dx, int dy, int radius) {
    const int inner = radius * 35 / 100;
    const int outer = inner + 2 * kUnit;
    const int d2 = dx * dx + dy * dy;
    return d2 >= inner * inner && d2 < outer * outer;
  });
  paint(computer, empty, kCrossColour, [](int dx, int dy, int radius) {
    const int reach = radius * 6 / 10;
    const bool diagonal = magnitude(dx - dy) < 18 || magnitude(dx + dy) < 18;
    return dx * dx + dy * dy < reach * reach && diagonal;
  });
}

}  // namespace screen
