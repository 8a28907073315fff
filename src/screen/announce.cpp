/*
 * Turns events and positions of the game into the sentences said about them and into the board
 * snapshot the backend receives. The functions ending in `_text` only build strings from the table
 * of texts; their `say_` counterparts hand those strings to platform::say. Rows stay in the game's
 * own count, from the top, until a sentence or the snapshot is filled, and are turned over there.
 * The snapshot and the drop sentence both allow for exchanged sides, so they name the same owner
 * for a piece.
 */
#include "screen/announce.h"

#include <cstddef>

#include "platform/trace.h"

namespace screen {
namespace {

// The search resumes behind the inserted value, so a value that contains `name` is not expanded
// again. `name` must not be empty: it would match everywhere and the loop would not end.
void replace_all(std::string& s, std::string_view name, std::string_view value) {
  for (std::size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + value.size())) {
    s.replace(at, name.size(), value);
  }
}

}  // namespace

// The cells go in last, so braces in their text are not taken for a column or a row. Callers pass
// 0 for a number their template does not use.
std::string fill_announcement(std::string_view pattern, int column, int row, std::string_view cells) {
  std::string s(pattern);
  replace_all(s, "{col}", std::to_string(column));
  replace_all(s, "{row}", std::to_string(row));
  replace_all(s, "{cells}", cells);
  return s;
}

int row_from_bottom(int r) {
  // With HOSSZ 8, row 8 becomes 1 and row 1 becomes 8; applied twice it gives the row back.
  return rules::HOSSZ + 1 - r;
}

std::string game_begins_text(const texts::Texts& words, bool computer_first, int marker_column) {
  return computer_first ? std::string(words.say.game_computer_first)
                        : fill_announcement(words.say.game_player_first, marker_column, 0);
}

std::string drop_text(const texts::Texts& words, bool players_piece, int column, int r) {
  return fill_announcement(players_piece ? words.say.player_drop : words.say.computer_drop, column,
                           row_from_bottom(r));
}

std::string marker_text(const texts::Texts& words, int column) {
  return fill_announcement(words.say.marker, column, 0);
}

// A draw ignores `line`. For a win without a line, {cells} becomes empty text.
std::string result_text(const texts::Texts& words, Result result,
                        const std::optional<rules::LineOfFour>& line) {
  if (result == Result::draw) return std::string(words.say.draw);
  std::string cells;
  if (line) {
    for (const rules::CellPosition& cell : *line) {
      if (!cells.empty()) cells += words.say.cells_joiner;
      cells += fill_announcement(words.say.cell, cell.c, row_from_bottom(cell.r));
    }
  }
  return fill_announcement(result == Result::player_won ? words.say.player_won : words.say.computer_won, 0, 0,
                           cells);
}

std::string description_text(const texts::Texts& words) {
  std::string s(words.say.description);
  for (const std::string_view line : words.description) {
    // The description's lines as they read, their indentation taken off.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    s += ' ';
    // Its keys' gaps (two spaces or more) read as one.
    for (const char ch : line.substr(first)) {
      // s.back() is valid even at the line's first character, because the separating space was
      // just added.
      if (ch != ' ' || s.back() != ' ') s += ch;
    }
  }
  return s;
}

void say_opening(const texts::Texts& words) {
  platform::say(words.say.opening);
}

void say_menu(const texts::Texts& words) {
  platform::say(words.say.menu);
}

void say_description(const texts::Texts& words) {
  platform::say(description_text(words));
}

void say_game_begins(const texts::Texts& words, bool computer_first, int marker_column) {
  platform::say(game_begins_text(words, computer_first, marker_column));
}

void say_demo(const texts::Texts& words) {
  platform::say(words.say.demo);
}

void say_marker(const texts::Texts& words, int column) {
  platform::say(marker_text(words, column));
}

void say_result(const texts::Texts& words, Result result, const std::optional<rules::LineOfFour>& line) {
  platform::say(result_text(words, result, line));
}

platform::BoardView board_view(const rules::GameState& g, int marker) {
  platform::BoardView view;
  for (std::size_t c = 1; c <= rules::SZEL; ++c) {
    for (std::size_t r = 1; r <= rules::HOSSZ; ++r) {
      // The boards are the sides' own but in the demonstration, where they are exchanged on the way.
      const bool players = (g.JATEKOS[c][r] != 0) != g.sides_exchanged;
      // Needed apart from `players`, which is also true for an empty cell while the sides are
      // exchanged.
      const bool taken = g.JATEKOS[c][r] != 0 || g.GEP[c][r] != 0;
      view.cells[c][static_cast<std::size_t>(row_from_bottom(static_cast<int>(r)))] =
          !taken    ? platform::BoardView::empty
          : players ? platform::BoardView::player
                    : platform::BoardView::computer;
    }
  }
  view.marker = marker;
  return view;
}

void show_board(const rules::GameState& g, int marker) {
  platform::board(board_view(g, marker));
}

// Call it after the move has updated both the board and LEGFELSO. The column whose landing row
// changed is the one played, and its earlier landing row is where the piece lies: 8 before and 7
// now means row 8, said as row 1. Only the first changed column is reported.
void say_drop_since(const texts::Texts& words, const rules::GameState& g, const rules::LandingRows& before) {
  for (int c = 1; c <= rules::SZEL; ++c) {
    const auto cu = static_cast<std::size_t>(c);
    if (g.LEGFELSO[cu] == before[cu]) continue;
    const int r = before[cu];
    const bool on_players_board = g.JATEKOS[cu][static_cast<std::size_t>(r)] != 0;
    platform::say(drop_text(words, on_players_board != g.sides_exchanged, c, r));
    show_board(g, 0);
    return;
  }
}

}  // namespace screen
