#include "screen/description.h"

#include <array>
#include <fstream>
#include <optional>

#include "platform/crt.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "screen/mouse.h"

namespace screen {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxLine = 255;  // the longest string the line is read into

// The whole file, or nothing when it cannot be opened or its first read fails (a directory opens but
// cannot be read). A read that fails part way ends the text there.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> block{};
  for (;;) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() && bytes.empty() && got == 0) return std::nullopt;
    bytes.append(block.data(), got);
    if (!in) break;
  }
  return bytes;
}

}  // namespace

std::vector<std::string> description_lines(std::string_view text) {
  const std::size_t end = text.find(kCtrlZ);
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != kCr) ++pos;
    lines.emplace_back(text.substr(start, std::min(pos - start, kMaxLine)));
    if (pos < text.size()) {
      ++pos;  // the CR
      if (pos < text.size() && text[pos] == kLf) ++pos;
    }
  }
  return lines;
}

void ISMERTETO() {
  platform::SETTEXTSTYLE(platform::SMALLFONT, platform::HORIZDIR, 4);
  platform::CLEARDEVICE();
  std::int16_t Y = 4;
  const std::optional<std::string> ISM = read_file(platform::data_path("ismer.doc"));
  if (!ISM) return;
  platform::SETCOLOR(192);
  for (const std::string& S : description_lines(*ISM)) {
    platform::trace("description", {{"y", int{Y}}, {"text", S}});
    platform::OUTTEXTXY(5, Y, S);
    Y = static_cast<std::int16_t>(Y + 12);
  }
  while (!(platform::KEYPRESSED() || BALGOMB())) {
  }
}

}  // namespace screen
