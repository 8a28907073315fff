// What the comfort controls' screens say beyond the classic game's: the reminder of their keys on the
// board, a line on how to go on from an end screen or the description, and the winning four marked. The
// classic game shows none of these.
#pragma once

#include <array>
#include <string_view>

#include "rules/win.h"

namespace screen {

// The reminder of the comfort controls' keys, over the board picture's reminder of the classic ones.
void draw_comfort_keys();
// The lines of that reminder (code page 437), top to bottom.
const std::array<std::string_view, 4>& comfort_key_lines();

// Where the line on how to go on stands: an end screen's, under the result picture (over the pieces'
// owners), or the description's, in a framed box at the right of the text screen.
enum class GoOnPlace { end_screen, description };
void draw_go_on_line(GoOnPlace place);
// That line's two parts (code page 437): in one line on an end screen, one under the other in the box.
const std::array<std::string_view, 2>& go_on_lines();

// A band through the centres of the four cells, from the first to the last, over the pieces.
void mark_line(const rules::LineOfFour& line);

}  // namespace screen
