// The description screen: the text "ismer.doc", one file line per screen line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/controls.h"
#include "screen/mouse.h"
#include "texts/texts.h"

namespace screen {

// The lines of a description text as the screen shows them: a line ends with CR, and an LF right after
// the CR belongs to that line end; an LF alone is an ordinary character; the text ends at the end of the
// file or at the first Ctrl-Z; of a longer line only the first 255 characters are kept.
std::vector<std::string> description_lines(std::string_view text);

// Shows "ismer.doc" and waits for a key or the left button, leaving the key pending. Without the file it
// returns at once on the cleared screen.
// With the controls' esc_returns_to_menu an Esc that ends the wait is taken; with menu_click_chooses_once a
// button already down when the text is shown counts only once released.
void ISMERTETO(MouseState& mouse, const Controls& controls = Controls::classic(),
               const texts::Texts& words = texts::hungarian());

}  // namespace screen
