/*
 * Loads the menu picture, waits for a key or a click and turns either into one action. A key is
 * looked up in the shown language's lists; a click's row first becomes its band's character. The
 * description runs inside the loop and the menu is drawn again after it, while play, demo and quit
 * return to the caller. When KEZDO is set, the piece images are cut out of the picture just
 * loaded.
 */
#include "screen/title_menu.h"

#include "assets/picture.h"
#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "screen/announce.h"
#include "screen/description.h"
#include "screen/mouse.h"

namespace screen {
namespace {

platform::Image* allocate(MenuState& menu, std::int16_t size) {
  // The size goes back through 16 unsigned bits, so an image of 40000 bytes, held in SIZE as
  // -25536, is still allocated in full. Each image has its own heap block, so the pointers in the
  // game state survive the vector's growth.
  menu.images.push_back(
      std::make_unique<platform::Image>(static_cast<std::size_t>(static_cast<std::uint16_t>(size))));
  return menu.images.back().get();
}

platform::Image* capture(MenuState& menu, const layout::Corners& r) {
  platform::Image* image = allocate(menu, menu.SIZE);
  platform::GETIMAGE(r.x1, r.y1, r.x2, r.y2, *image);
  return image;
}

void capture_images(MenuState& menu, rules::GameState& g) {
  using layout::kComputerPiece;
  using layout::kEmptyCell;
  using layout::kPlayerPiece;
  menu.SIZE = static_cast<std::int16_t>(
      platform::IMAGESIZE(kPlayerPiece.x1, kPlayerPiece.y1, kPlayerPiece.x2, kPlayerPiece.y2));
  g.P = capture(menu, kPlayerPiece);
  menu.SIZE = static_cast<std::int16_t>(
      platform::IMAGESIZE(kComputerPiece.x1, kComputerPiece.y1, kComputerPiece.x2, kComputerPiece.y2));
  g.N = capture(menu, kComputerPiece);
  // The empty cell has the size of the computer's piece: the two rectangles are the same size.
  g.M = capture(menu, kEmptyCell);
}

}  // namespace

char menu_band(std::int16_t e3) {
  for (const layout::MenuBand& band : layout::kMenuBands) {
    if (e3 >= band.top && e3 <= band.bottom) return band.choice;
  }
  return ' ';
}

MenuAction menu_action(const texts::MenuKeys& keys, char ch) {
  const auto in = [ch](std::string_view chars) {
    return ch != 0 && chars.find(ch) != std::string_view::npos;
  };
  if (in(keys.play)) return MenuAction::play;
  if (in(keys.description)) return MenuAction::description;
  if (in(keys.demo)) return MenuAction::demo;
  if (in(keys.quit)) return MenuAction::quit;
  return MenuAction::none;
}

MenuAction menu_click_action(std::int16_t e3) {
  // The bands give the Hungarian keys, so they are looked up there; in another language's lists
  // the same letter could choose something else.
  return menu_action(texts::hungarian().keys, menu_band(e3));
}

MenuChoice CIMKEP(MenuState& menu, rules::GameState& g, MouseState& mouse, assets::FastLoad& files,
                  const Controls& controls, const texts::Texts& words) {
  const texts::MenuKeys& keys = words.keys;
  for (;;) {
    g.KI = false;
    assets::KBE(files, "menu.tom");
    platform::scene(platform::Scene::menu);
    say_menu(words);
    // Needs the picture on the screen and comes before the cursor is shown, since the pieces are
    // copied from the screen's pixels.
    if (g.KEZDO) capture_images(menu, g);
    g.KEZDO = false;
    ECURBE();
    bool redraw = false;
    while (!redraw) {
      wait_for_key_or_button(mouse, in_effect(controls).menu_click_chooses_once);
      MenuAction action = MenuAction::none;
      // The wait leaves its key in the buffer, so it is taken here; left there, it would end the
      // next wait at once.
      if (platform::KEYPRESSED()) {
        const char CH = static_cast<char>(platform::READKEY());
        action = menu_action(keys, CH);
      } else {
        action = menu_click_action(mouse.E3);
      }
      switch (action) {
        case MenuAction::play:
          platform::trace("menu", {{"choice", "play"}});
          ECURKI();
          return MenuChoice::play;
        case MenuAction::description:
          platform::trace("menu", {{"choice", "description"}});
          ECURKI();
          ISMERTETO(mouse, controls, words);
          redraw = true;
          break;
        case MenuAction::demo:
          platform::trace("menu", {{"choice", "demo"}});
          ECURKI();
          // The caller runs the demonstration and then the menu again, which draws itself anew.
          return MenuChoice::demo;
        case MenuAction::quit:
          platform::trace("menu", {{"choice", "quit"}});
          g.KI = true;
          ECURKI();
          return MenuChoice::quit;
        case MenuAction::none:
          break;  // no choice: wait again, the menu is not redrawn
      }
    }
  }
}

}  // namespace screen
