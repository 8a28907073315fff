#include "backends/sdl/scaler.h"

#include <algorithm>
#include <cstring>

namespace backends::sdl {

ScaleAxis ScaleAxis::make(int in, int out, backends::common::Filter filter) {
  ScaleAxis a;
  if (in <= 0 || out <= 0) return a;
  a.first.resize(static_cast<std::size_t>(out));
  a.weight.assign(static_cast<std::size_t>(out), 0);
  const std::int64_t n = out;
  if (filter == backends::common::Filter::nearest) {
    // The screen pixel under the output pixel's centre.
    for (std::int64_t i = 0; i < n; ++i) {
      a.first[static_cast<std::size_t>(i)] =
          static_cast<std::uint16_t>(std::min<std::int64_t>((2 * i + 1) * in / (2 * n), in - 1));
    }
    return a;
  }
  // The largest whole multiple k that fits, then a linear step from k * in pixels to out: output pixel i
  // samples the multiple's picture at u = (i + 0.5) * k * in / out - 0.5, between its pixels floor(u) and
  // floor(u) + 1. Both lie in the same screen pixel except where u crosses from one block of k to the next.
  const std::int64_t k = std::max<std::int64_t>(1, n / in);
  const std::int64_t p = k * in;
  for (std::int64_t i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int64_t num = (2 * i + 1) * p - n;  // u * 2 * out
    if (num <= 0) {
      a.first[at] = 0;
      continue;
    }
    const std::int64_t u0 = num / (2 * n);
    const std::int64_t rest = num - u0 * 2 * n;
    if (u0 >= p - 1) {
      a.first[at] = static_cast<std::uint16_t>(in - 1);
      continue;
    }
    const std::int64_t s0 = u0 / k;
    const std::int64_t s1 = (u0 + 1) / k;
    const std::int64_t w = (rest * 256 + n) / (2 * n);
    if (s0 == s1 || w == 0) {
      a.first[at] = static_cast<std::uint16_t>(s0);
    } else if (w >= 256) {
      a.first[at] = static_cast<std::uint16_t>(s1);
    } else {
      a.first[at] = static_cast<std::uint16_t>(s0);
      a.weight[at] = static_cast<std::uint8_t>(w);
    }
  }
  return a;
}

void ScaleAxis::reach(int from, int to, int& begin, int& end) const {
  begin = end = 0;
  bool any = false;
  for (int i = 0; i < size(); ++i) {
    const int f = first[static_cast<std::size_t>(i)];
    const int last = weight[static_cast<std::size_t>(i)] != 0 ? f + 1 : f;
    if (last < from || f >= to) continue;
    if (!any) begin = i;
    any = true;
    end = i + 1;
  }
}

void Scaler::configure(common::Size size, backends::common::Filter filter) {
  size_ = size;
  columns_ = ScaleAxis::make(platform::kScreenWidth, size.w, filter);
  rows_ = ScaleAxis::make(platform::kScreenHeight, size.h, filter);
  line_.assign(platform::kScreenWidth, 0);
}

common::Rect Scaler::reach(const platform::ScreenRect& r) const {
  if (r.empty()) return common::Rect{};
  int x0 = 0;
  int x1 = 0;
  int y0 = 0;
  int y1 = 0;
  columns_.reach(r.x0, r.x1, x0, x1);
  rows_.reach(r.y0, r.y1, y0, y1);
  if (x1 <= x0 || y1 <= y0) return common::Rect{};
  return common::Rect{x0, y0, x1 - x0, y1 - y0};
}

const std::uint32_t* Scaler::row(const platform::Screen& s, int row) {
  for (int i = 0; i < 2; ++i) {
    if (scaled_row_[i] == row) return scaled_[i].data();
  }
  // The rows come in order, so the buffer of the lower row is the one done with.
  const int slot = scaled_row_[0] < scaled_row_[1] ? 0 : 1;
  scaled_row_[slot] = row;
  std::uint32_t* out = scaled_[slot].data();
  const std::uint16_t* first = columns_.first.data() + area_x_;
  const std::uint8_t* weight = columns_.weight.data() + area_x_;
  // The screen pixels these columns show, each looked up once.
  const int from = first[0];
  const int to = std::min(platform::kScreenWidth, first[area_w_ - 1] + 2);
  const std::uint8_t* src = s.pixels.data() + static_cast<std::size_t>(row) * platform::kScreenWidth;
  for (int x = from; x < to; ++x) line_[static_cast<std::size_t>(x)] = lut_[src[x]];
  const std::uint32_t* line = line_.data();
  for (int x = 0; x < area_w_; ++x) {
    const std::uint32_t w = weight[x];
    out[x] = w == 0 ? line[first[x]] : 0xFF000000u | blend(line[first[x]], line[first[x] + 1], w);
  }
  return out;
}

void Scaler::draw(const platform::Screen& s, const common::Rect& area, std::uint32_t* out, int pitch) {
  if (area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 || area.x + area.w > size_.w ||
      area.y + area.h > size_.h) {
    return;
  }
  for (std::size_t i = 0; i < 256; ++i) {
    const platform::Rgb& c = s.palette[i];
    lut_[i] = 0xFF000000u | (std::uint32_t{platform::widen_6_to_8(c.r)} << 16) |
              (std::uint32_t{platform::widen_6_to_8(c.g)} << 8) | platform::widen_6_to_8(c.b);
  }
  area_x_ = area.x;
  area_w_ = area.w;
  for (auto& b : scaled_) b.resize(static_cast<std::size_t>(area.w));
  scaled_row_[0] = scaled_row_[1] = -1;
  const std::size_t bytes = static_cast<std::size_t>(area.w) * sizeof(std::uint32_t);
  for (int y = area.y; y < area.y + area.h; ++y) {
    const int r = rows_.first[static_cast<std::size_t>(y)];
    const std::uint32_t w = rows_.weight[static_cast<std::size_t>(y)];
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
    const std::uint32_t* a = this->row(s, r);
    if (w == 0) {
      std::memcpy(dst, a, bytes);
      continue;
    }
    const std::uint32_t* b = this->row(s, r + 1);
    for (int x = 0; x < area.w; ++x) dst[x] = 0xFF000000u | blend(a[x], b[x], w);
  }
}

}  // namespace backends::sdl
