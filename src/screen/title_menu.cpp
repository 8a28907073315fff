#include "screen/title_menu.h"

#include <memory>
#include <vector>

#include "assets/picture.h"
#include "game/demo.h"
#include "game/state.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "screen/description.h"
#include "screen/mouse.h"

namespace screen {
namespace {

constexpr char kEsc = 27;

// The byte length of an image as IMAGESIZE reports it; used for the allocations of the capture.
std::int16_t SIZE = 0;

// The captured images stay for the whole run; they are held here so that they remain reachable.
std::vector<std::unique_ptr<platform::Image>>& image_store() {
  static std::vector<std::unique_ptr<platform::Image>> store;
  return store;
}

platform::Image* allocate(std::int16_t size) {
  auto& store = image_store();
  store.push_back(
      std::make_unique<platform::Image>(static_cast<std::size_t>(static_cast<std::uint16_t>(size))));
  return store.back().get();
}

void capture_images() {
  SIZE = static_cast<std::int16_t>(platform::IMAGESIZE(26, 51, 43, 69));
  game::P = allocate(SIZE);
  platform::GETIMAGE(26, 51, 43, 69, *game::P);
  SIZE = static_cast<std::int16_t>(platform::IMAGESIZE(26, 162, 43, 180));
  game::N = allocate(SIZE);
  platform::GETIMAGE(26, 162, 43, 180, *game::N);
  // The empty cell has the size of the computer's piece: the two rectangles are the same size.
  game::M = allocate(SIZE);
  platform::GETIMAGE(44, 51, 61, 69, *game::M);
}

void wait_for_key_or_button() {
  while (!(platform::KEYPRESSED() || BALGOMB())) {
  }
}

}  // namespace

char menu_band(std::int16_t e3) {
  if (e3 >= 60 && e3 <= 85) return 'j';
  if (e3 >= 86 && e3 <= 112) return 'i';
  if (e3 >= 113 && e3 <= 139) return kEsc;
  if (e3 >= 140 && e3 <= 165) return 'd';
  return ' ';
}

void CIMKEP() {
  for (;;) {
    game::KI = false;
    assets::KBE("menu.tom");
    if (game::KEZDO) capture_images();
    game::KEZDO = false;
    ECURBE();
    bool redraw = false;
    while (!redraw) {
      wait_for_key_or_button();
      char CH = 0;
      if (platform::KEYPRESSED()) {
        CH = static_cast<char>(platform::READKEY());
      } else {
        CH = menu_band(E3);
      }
      switch (CH) {
        case 'J':
        case 'j':
          platform::trace("menu", {{"choice", "play"}});
          ECURKI();
          return;
        case 'I':
        case 'i':
          platform::trace("menu", {{"choice", "description"}});
          ECURKI();
          ISMERTETO();
          redraw = true;
          break;
        case 'D':
        case 'd':
          platform::trace("menu", {{"choice", "demo"}});
          ECURKI();
          game::DEMO();
          redraw = true;
          break;
        case kEsc:
          platform::trace("menu", {{"choice", "quit"}});
          game::KI = true;
          ECURKI();
          return;
        default:
          break;  // no choice: wait again, the menu is not redrawn
      }
    }
  }
}

}  // namespace screen
