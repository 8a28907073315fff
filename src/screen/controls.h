// How the game reads the player's input: the classic game's controls, or the comfort controls a player may
// ask for. One policy is chosen when the program starts; the routines that read input ask it.
#pragma once

#include <optional>
#include <string_view>

namespace screen {

struct Controls {
  // The classic game, exactly: every rule below off.
  static constexpr Controls classic() { return Controls{}; }
  // Every rule below on.
  static constexpr Controls comfort() { return Controls{true, true, true, true, true, true, true, true}; }
  // "classic" or "comfort"; nothing for another name.
  static std::optional<Controls> by_name(std::string_view name);
  // "classic", "comfort", or "custom" for any other mix.
  std::string_view name() const;

  // A left button already down when a screen begins (the opening, the player's move, an end screen) counts
  // only once it has been released.
  bool held_button_waits_for_release = false;
  // The column marker goes to the column under the pointer whenever the pointer moves, without wrapping; a
  // click drops there.
  bool marker_follows_pointer = false;
  // Left and right move the marker without wrapping, 1..7 put it on that column, Enter, space and down drop.
  bool column_keys = false;
  // Keys typed while a piece falls or the computer moves are forgotten when the player's move begins.
  bool forget_keys_typed_ahead = false;
  // Esc on an end screen, the description or the demonstration goes back to the menu and is taken there,
  // not left for the menu as its choice (Esc at the menu still quits).
  bool esc_returns_to_menu = false;
  // A button held on a menu line chooses once: the description and the menu count a button already down
  // when they begin only once it has been released.
  bool menu_click_chooses_once = false;
  // The screens say what these controls do: the board's reminder shows their keys, the end screens and
  // the description a line on how to go on, and the end screen of a win marks the winning four.
  bool screens_explain = false;
  // In the player's move, u or Backspace takes back the player's last piece and the computer's answer to
  // it, back to the start of the game; r or Shift+Backspace puts back what was taken back.
  bool take_back_moves = false;
  // A tap beside the board's columns (on the move's counter or the keys' reminder) drops nothing: a finger
  // that lifts there has not pointed at a column. (A mouse's click there drops into the nearest column.)
  bool taps_beside_the_board_drop_nothing = false;

  // The same controls with the rules a finger on a touch screen wants, whatever the controls (the classic
  // game had no touch): the marker goes to the column under the finger and the finger's lift drops there,
  // a tap chooses a menu line once and a finger still down when a screen begins waits for its lift, and
  // the way back to the menu (Esc) never quits from the description, an end screen or the demonstration.
  constexpr Controls for_finger() const {
    Controls c = *this;
    c.held_button_waits_for_release = true;
    c.marker_follows_pointer = true;
    c.esc_returns_to_menu = true;
    c.menu_click_chooses_once = true;
    c.taps_beside_the_board_drop_nothing = true;
    return c;
  }

  // Whether the player's move reads its input in any other way than the classic game.
  bool changes_the_move() const {
    return held_button_waits_for_release || marker_follows_pointer || column_keys ||
           forget_keys_typed_ahead || take_back_moves;
  }

  friend bool operator==(const Controls&, const Controls&) = default;
};

}  // namespace screen
