// What is said of the game as it goes (platform::say), in the run's language from the table of texts: the
// screen that opens, the menu's lines, each drop, the marker's column, the result with the winning four.
// A column is counted from the left, a row from the bottom (the game's own rows count from the top).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "rules/state.h"
#include "rules/win.h"
#include "texts/texts.h"

namespace screen {

enum class Result { player_won, computer_won, draw };

// A template's {col}, {row} and {cells} filled in (those it has).
std::string fill_announcement(std::string_view pattern, int column, int row, std::string_view cells = {});
// The row counted from the bottom of the game's row `r` (1 the top, HOSSZ the bottom).
int row_from_bottom(int r);

// The texts of each announcement, as they are said.
std::string game_begins_text(const texts::Texts& words, bool computer_first, int marker_column);
std::string drop_text(const texts::Texts& words, bool players_piece, int column, int r);
std::string marker_text(const texts::Texts& words, int column);
std::string result_text(const texts::Texts& words, Result result,
                        const std::optional<rules::LineOfFour>& line);
std::string description_text(const texts::Texts& words);

// The same, said.
void say_opening(const texts::Texts& words);
void say_menu(const texts::Texts& words);
void say_description(const texts::Texts& words);
void say_game_begins(const texts::Texts& words, bool computer_first, int marker_column);
void say_demo(const texts::Texts& words);
void say_marker(const texts::Texts& words, int column);
void say_result(const texts::Texts& words, Result result, const std::optional<rules::LineOfFour>& line);

// The board as the player sees it, with the marker over `marker` (0: none), to the backend.
platform::BoardView board_view(const rules::GameState& g, int marker);
void show_board(const rules::GameState& g, int marker);

// Says the drop of the last move if it took a cell: `before` the landing rows before it. The side is the
// board's owner as the trace names it (in the demonstration the first mover's pieces are the player's).
void say_drop_since(const texts::Texts& words, const rules::GameState& g, const rules::LandingRows& before);

}  // namespace screen
