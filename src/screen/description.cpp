#include "screen/description.h"

#include <optional>

#include "host/files.h"
#include "layout/geometry.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "screen/announce.h"
#include "screen/controls.h"
#include "screen/hints.h"
#include "screen/mouse.h"

namespace screen {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxLine = 255;  // the longest string the line is read into
// The screen holds 16 lines of the description; the file is read no further than 16 of the longest lines
// with their CR LF, so a file without end (or one of a gigabyte) costs no more than a full screen.
constexpr std::size_t kScreenLines = 16;
constexpr std::size_t kMaxFileBytes = kScreenLines * (kMaxLine + 2);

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

void ISMERTETO(MouseState& mouse, const Controls& controls, const texts::Texts& words) {
  platform::SETTEXTSTYLE(platform::SMALLFONT, platform::HORIZDIR, 4);
  platform::CLEARDEVICE();
  std::int16_t Y = layout::kDescriptionTop;
  const std::optional<std::string> ISM = host::read_whole(platform::data_path("ismer.doc"), kMaxFileBytes);
  if (!ISM) return;
  platform::SETCOLOR(192);
  for (const std::string& S : description_lines(*ISM)) {
    platform::trace("description", {{"y", int{Y}}, {"text", S}});
    platform::OUTTEXTXY(layout::kDescriptionX, Y, S);
    Y = static_cast<std::int16_t>(Y + layout::kDescriptionLineStep);
  }
  if (controls.screens_explain) draw_go_on_line(GoOnPlace::description, words);
  say_description(words);
  const Controls now = in_effect(controls);
  wait_for_key_or_button(mouse, now.menu_click_chooses_once || now.held_button_waits_for_release);
  if (in_effect(controls).esc_returns_to_menu) take_esc();
}

}  // namespace screen
