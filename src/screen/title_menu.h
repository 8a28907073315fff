// The title menu: play, description, demonstration, quit, by key or by a click on a menu line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/fastload.h"
#include "platform/graphics.h"
#include "rules/state.h"
#include "screen/controls.h"
#include "screen/mouse.h"
#include "texts/texts.h"

namespace screen {

// What the menu keeps of its own for the run.
struct MenuState {
  std::int16_t SIZE = 0;  // the byte length of an image as IMAGESIZE reports it, for the capture
  // The captured piece images stay for the whole run; the game state points at them.
  std::vector<std::unique_ptr<platform::Image>> images;
};

// The menu choice a left-button press on pixel row `e3` stands for: 'j', 'i', Esc (27), 'd' or a blank.
char menu_band(std::int16_t e3);

// What the menu returns for.
enum class MenuChoice { play, demo, quit };

// What a character chooses in the menu.
enum class MenuAction { none, play, description, demo, quit };

// The choice a key's character makes with the language's menu keys.
MenuAction menu_action(const texts::MenuKeys& keys, char ch);

// The choice a click on pixel row `e3` makes: each band stands for the design's own key of its line.
MenuAction menu_click_action(std::int16_t e3);

// Shows the menu and waits for a choice: Esc quits, J plays, D shows the demonstration, I shows the
// description, each by key or by a click on its line. It runs the description itself and returns for play
// (KI false), the demonstration (KI false; the caller runs it and calls the menu again, which draws itself
// anew) or quit (KI true). The first call captures the piece images P, N and M.
// With the controls' menu_click_chooses_once, a button already down when the menu waits counts only once
// released; the controls go on to the description. The keys are the language's (texts::MenuKeys), and so
// are the words the description adds for the controls.
MenuChoice CIMKEP(MenuState& menu, rules::GameState& g, MouseState& mouse, assets::FastLoad& files,
                  const Controls& controls = Controls::classic(),
                  const texts::Texts& words = texts::hungarian());

}  // namespace screen
