// What the comfort controls' screens say beyond the classic game's: the reminder of their keys on the
// board, a line on how to go on from an end screen or the description, and the winning four marked. The
// classic game shows none of these.
#pragma once

#include <string_view>

#include "rules/win.h"
#include "texts/texts.h"

namespace screen {

// The reminder of the comfort controls' keys (the language's `comfort_keys`), over the board picture's
// reminder of the classic ones.
void draw_comfort_keys(const texts::Texts& words);

// Where the line on how to go on stands: an end screen's, under the result picture (over the pieces'
// owners), or the description's, in a framed box at the right of the text screen.
// The language's `go_on`: in one line on an end screen, its two parts one under the other in the box.
enum class GoOnPlace { end_screen, description };
void draw_go_on_line(GoOnPlace place, const texts::Texts& words);

// Two players on one screen: the pieces' owners named by the language's `sides`, over the board picture's
// "you" and "the computer".
void draw_side_names(const texts::Texts& words);
// A line in the band between the move number and the keys' reminder (whose turn it is, who won), over the
// line before.
void draw_turn_line(std::string_view utf8);

// The results kept against the computer, in their band above the result picture.
void draw_tally_line(std::string_view utf8);

// A band through the centres of the four cells, from the first to the last, over the pieces.
void mark_line(const rules::LineOfFour& line);

}  // namespace screen
