// Every text the program shows or prints, and the title menu's keys, in each of its languages: the game's
// own Hungarian, the default, and English on request. The game, the tools that draw the data files, the
// window's title, the page and the tests all take their words from here.
//
// What the game draws in code page 437 stands here in the UTF-8 of the characters code page 437 has: the
// game writes "ô" and "û" where Hungarian has "ő" and "ű". The window's title and the page have every
// character, so theirs are written as Hungarian writes them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

enum class Language { hungarian, english };

// The default, whatever the machine's locale says.
constexpr Language kDefaultLanguage = Language::hungarian;

// The title menu's keys: each choice's characters, as READKEY gives them.
struct MenuKeys {
  std::string_view play;
  std::string_view description;
  std::string_view demo;
  std::string_view quit;
};

// One line of the title menu: the label on its key cap and its word.
struct MenuLine {
  std::string_view key;
  std::string_view text;
};

// A result picture: its headline in large letters and the line beneath.
struct ResultText {
  std::string_view headline;
  std::string_view line;
};

// The page's own words (the browser's page around the picture): its controls' labels, tooltips and
// buttons, its settings panel, its messages. A name in braces ("{file}") stands for what the page puts
// there; every language has the same ones in each text.
struct PageTexts {
  std::string_view toolbar;           // the bar of the page's controls, for a screen reader
  std::string_view back;              // the back-to-the-menu button's label
  std::string_view back_title;        // its tooltip
  std::string_view sound;             // the sound switch's label, and the panel's sound choice
  std::string_view sound_title;       // its tooltip
  std::string_view settings;          // the settings button's label and tooltip, the panel's heading
  std::string_view fullscreen;        // the fullscreen button's label
  std::string_view fullscreen_title;  // its tooltip
  std::string_view language;          // the language choice's tooltip
  std::string_view controls_classic;  // the panel's choices
  std::string_view controls_comfort;
  std::string_view level;  // the panel's choice of the computer's level, and its four levels
  std::string_view level_easy;
  std::string_view level_classic;
  std::string_view level_strong;
  std::string_view level_best;
  std::string_view grey;
  std::string_view pieces_marked;  // the panel's choice of marked pieces
  std::string_view two_players;    // two people on one screen, in turn
  std::string_view settings_note;  // when the panel's choices apply
  std::string_view restart;        // the panel's buttons
  std::string_view done;
  std::string_view play_again;       // the button under the farewell
  std::string_view loading;          // shown until the first frame
  std::string_view error;            // before what went wrong when the program stops
  std::string_view load_failed;      // a file of the site did not come: {what}
  std::string_view file_missing;     // what did not come: {file}
  std::string_view program_stopped;  // what, when the program stopped while loading
  std::string_view retry;            // the button under the load failure
  std::string_view share;            // the button on an end screen and at the farewell
  std::string_view share_copied;     // the link went to the clipboard
  std::string_view share_copy;       // the link is shown to copy
  std::string_view share_cut;        // after either: the recording keeps only the game's start
  std::string_view share_cannot;     // the browser cannot make a link
  std::string_view replay;           // the mark over a replay
  std::string_view replay_title;     // its tooltip
  std::string_view ok;               // the button of a message
  std::string_view link_damaged;     // what is wrong with a replay link
  std::string_view link_truncated;
  std::string_view link_too_large;
  std::string_view link_version;   // made by another version: {version}, the page's own {known}
  std::string_view link_bad_line;  // its recording has a bad line: {line}
  std::string_view link_bad;       // its recording is bad, no line to name
  std::string_view link_cannot;    // the browser cannot open a link
  // The picture's name ({what}: the screen it shows), the board's column buttons, each column's label ({n}
  // its number, {pieces} how many it holds, {top} who owns the top one), the whole column said ({cells}: each
  // cell from the bottom), and the buttons pressed when no move is waited for.
  std::string_view picture;
  std::string_view picture_opening;
  std::string_view picture_menu;
  std::string_view picture_board;
  std::string_view picture_end;
  std::string_view columns;
  std::string_view columns_help;
  std::string_view column;
  std::string_view column_top_none;
  std::string_view column_top_player;
  std::string_view column_top_computer;
  std::string_view column_cells;
  std::string_view cell_empty;
  std::string_view cell_player;
  std::string_view cell_computer;
  std::string_view not_your_move;
  std::string_view comfort_offer;  // the first visit's line on the comfort controls, a button
  std::string_view offer_no;       // the button that puts that line away for good
  std::string_view leave_game;     // asked when the browser's back would leave a game
};

// What is said of the game as it goes (a live region of the page, the window's speech, the trace's `say`
// lines): whole sentences in the language's every character. A name in braces stands for what the program
// puts there: {col} a column 1..7 from the left, {row} a row 1..8 from the bottom, {cells} the winning
// four's cells, each as `cell` says it and joined by `cells_joiner`.
struct Announcements {
  std::string_view opening;              // the opening picture: its rules and how to go on
  std::string_view menu;                 // the title menu and its lines
  std::string_view description;          // before the description's lines
  std::string_view game_player_first;    // a game's board, the player to move
  std::string_view game_computer_first;  // a game's board, the computer to move
  std::string_view demo;                 // the demonstration's board
  std::string_view player_drop;          // the player's piece (the first mover's in the demonstration)
  std::string_view computer_drop;        // the computer's piece
  std::string_view marker;               // the marker moved
  std::string_view player_won;           // the end screens
  std::string_view computer_won;
  std::string_view draw;
  std::string_view cell;
  std::string_view cells_joiner;
};

// One word of the page as texts.js gives it: its name there and its text.
struct PageWord {
  std::string_view name;
  std::string_view text;
};

constexpr std::size_t kDescriptionLines = 16;

struct Texts {
  Language language;
  std::string_view code;  // as --lang, a script's "lang" line and the page's ?lang= name it
  std::string_view name;  // the language's own name for itself

  // The program.
  std::string_view window_title;
  std::string_view farewell;  // the line on the text screen when the program ends
  MenuKeys keys;

  // The pictures of the data files.
  std::array<MenuLine, 4> menu;  // in the order of the menu's mouse bands: play, description, quit, demo
  std::string_view menu_hint;
  std::string_view you;       // beside the player's piece
  std::string_view computer;  // beside the computer's
  std::string_view move_label;
  std::array<std::string_view, 4> board_keys;  // the keys' reminder beside the board
  std::string_view opening_headline;
  std::array<std::string_view, 4> opening_rules;
  std::string_view opening_prompt;
  std::array<ResultText, 3> results;  // the player won, the computer won, a draw
  std::array<std::string_view, kDescriptionLines> description;

  // What the comfort controls add to the screens: their keys over the board's reminder, and the line on how
  // to go on from an end screen or the description (in one line, or its two parts one under the other).
  std::array<std::string_view, 4> comfort_keys;
  std::array<std::string_view, 2> go_on;

  // Two players on one screen (red, then yellow): the pieces' owners over the board's "you" and "the
  // computer", whose turn it is, and who won (a draw is the draw's headline).
  std::array<std::string_view, 2> sides;
  std::array<std::string_view, 2> to_move;
  std::array<std::string_view, 2> won;

  // The results kept against the computer, on the comfort controls' end screens: {w} wins, {d} draws and
  // {l} losses at the level played, as "wins-draws-losses" (the streaks are amoba --tally's).
  std::string_view tally_line;

  PageTexts page;
  Announcements say;
};

// The game's name as its pictures write it (in code page 437's characters), the same in every language.
constexpr std::string_view kGameName = "Dirmegós amôba";
constexpr std::string_view kGameNameFirst = "Dirmegós";
constexpr std::string_view kGameNameSecond = "amôba";

const Texts& of(Language language);
inline const Texts& hungarian() {
  return of(Language::hungarian);
}
inline const Texts& english() {
  return of(Language::english);
}

// Every word of a language that the page takes (web/texts.js), in the order the file lists them: the
// language's name, the window's title (the page's), the farewell line, then the page's own words.
std::vector<PageWord> page_words(const Texts& t);

// Every language, the default first.
std::span<const Language> languages();

// The language a code names ("hu", "en"), exactly as written.
std::optional<Language> language_by_code(std::string_view code);

// The codes of every language for a message: "hu, en".
std::string language_codes();

}  // namespace texts
