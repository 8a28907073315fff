// A game pad's buttons and stick as the game's keys, in each controls mode.
#include "backends/sdl/gamepad.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/scan_codes.h"

namespace {

using backends::sdl::map_pad_button;
using backends::sdl::PadMoves;
using backends::sdl::PadStick;
using platform::KeyStroke;

// Arrow keys have no character, so they are told apart by scan code alone; the strokes below carry
// both.
const KeyStroke kLeftArrow = platform::key_without_character(platform::kScanLeft);
const KeyStroke kRightArrow = platform::key_without_character(platform::kScanRight);
const KeyStroke kMinus{'-', platform::kScanMinus};
// The plus sign is paired with the scan code of the equals key.
const KeyStroke kPlus{'+', platform::kScanEquals};
const KeyStroke kPlay{'j', platform::scan_of_letter('j')};

TEST(GamePad, ButtonsAreTheGamesKeys) {
  // An empty stroke means that the button gives no key in that mode. The classic column is checked
  // with plus_minus, the comfort column with arrows.
  struct Case {
    SDL_GameControllerButton button;
    std::optional<KeyStroke> classic;
    std::optional<KeyStroke> comfort;
  };
  const std::vector<Case> cases = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kMinus, kLeftArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPlus, kRightArrow},
      {SDL_CONTROLLER_BUTTON_A, platform::kSpaceKey, platform::kSpaceKey},
      {SDL_CONTROLLER_BUTTON_B, platform::kEscKey, platform::kEscKey},
      {SDL_CONTROLLER_BUTTON_BACK, platform::kEscKey, platform::kEscKey},
      {SDL_CONTROLLER_BUTTON_START, kPlay, kPlay},
      {SDL_CONTROLLER_BUTTON_X, std::nullopt, KeyStroke{'u', platform::scan_of_character('u')}},
      {SDL_CONTROLLER_BUTTON_Y, std::nullopt, KeyStroke{'r', platform::scan_of_character('r')}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt, std::nullopt},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // SDL's button events carry the button as an 8-bit number, so the mapping is given that rather
    // than the enum.
    const auto b = static_cast<std::uint8_t>(c.button);
    EXPECT_EQ(map_pad_button(b, PadMoves::plus_minus), c.classic)
        << SDL_GameControllerGetStringForButton(c.button);
    EXPECT_EQ(map_pad_button(b, PadMoves::arrows), c.comfort)
        << SDL_GameControllerGetStringForButton(c.button);
  }
}

TEST(GamePad, StickCountsOncePerPushAndOnlyPastTheThreshold) {
  // One stick goes through all the steps and remembers whether it is already pushed, so each
  // expected key depends on the steps before it; reordering them changes the answers.
  PadStick stick;
  struct Step {
    int x;
    std::optional<KeyStroke> key;
  };
  // From rest 12000 is too little and 16000 is enough, on either side. After a push, 10000 still
  // counts as held while 5000 lets go. Going from -20000 straight to 30000 gives no key, but after
  // a 0 the next push to 16000 does.
  const std::vector<Step> steps = {
      {0, std::nullopt},     {12000, std::nullopt},  {20000, kRightArrow},  // pushed right
      {32767, std::nullopt}, {10000, std::nullopt},                         // still held
      {5000, std::nullopt},                                                 // back near the middle
      {-16000, kLeftArrow},  {-32768, std::nullopt}, {0, std::nullopt},
      {-20000, kLeftArrow},  {30000, std::nullopt},  // straight across: it must come back first
      {0, std::nullopt},     {16000, kRightArrow},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(stick.move(steps[i].x, PadMoves::arrows), steps[i].key) << "step " << i << " x " << steps[i].x;
  }
  // A fresh stick, so no push is remembered from the steps above; the same leftward push gives the
  // minus key in this mode.
  PadStick classic;
  EXPECT_EQ(classic.move(-30000, PadMoves::plus_minus), kMinus);
}

}  // namespace
