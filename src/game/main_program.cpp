/*
 * Runs the program from start-up to farewell: play_program builds the Program, main_block loops
 * over the menu and passes each choice to the demo or to a game, and shutdown restores the text
 * screen. They share p.state, where KI ends a game or, after the menu, the loop, and LEPES counts
 * move pairs. A finished game against the computer is reported to p.outcomes, if set, before its
 * end screen.
 */
#include "game/main_program.h"

#include <optional>

#include "assets/palette.h"
#include "assets/picture.h"
#include "assets/result_pictures.h"
#include "game/demo.h"
#include "game/end_screens.h"
#include "game/move_number.h"
#include "game/player_move.h"
#include "host/exit.h"
#include "opponent/computer_move.h"
#include "opponent/levels.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/trace.h"
#include "rules/board.h"
#include "rules/win.h"
#include "screen/announce.h"
#include "screen/graphics_startup.h"
#include "screen/hints.h"
#include "screen/mouse.h"
#include "screen/title_menu.h"

namespace game {

std::string farewell_line(const texts::Texts& words) {
  return platform::cp437_from_utf8(words.farewell);
}

void computer_moves(Program& p) {
  const rules::LandingRows before = p.state.LEGFELSO;
  opponent::computer_move(p.state, p.opponent);
  screen::say_drop_since(p.texts, p.state, before);
}

void play_game(Program& p) {
  rules::GameState& g = p.state;
  rules::board_reset(g);
  assets::KBE(p.files, "tabla.tom");
  platform::scene(platform::Scene::board);
  if (p.controls.screens_explain) screen::draw_comfort_keys(p.texts);
  g.LEPES = 1;
  // With S empty, the first draw_move_number of this game has no old number to erase.
  g.S.clear();
  const bool computer_first = platform::random_int(2) == 1;
  platform::trace("first", {{"mover", computer_first ? "computer" : "player"}});
  screen::say_game_begins(p.texts, computer_first, g.JATLEPETT);
  screen::show_board(g, 0);
  if (computer_first) computer_moves(p);
  // Comes after the computer's opening move because take_back restores this column to GEPLEPETT
  // once no pair is left on the board.
  p.history.start(computer_first ? g.GEPLEPETT : std::int16_t{0});
  for (;;) {
    const rules::LandingRows before = g.LEGFELSO;
    JATLEP(p);
    if (g.KI) return;
    screen::say_drop_since(p.texts, g, before);
    const std::int16_t dropped = g.JATLEPETT;
    draw_move_number(g);
    if (rules::VIZSGALJATVGA(g)) {
      if (p.outcomes != nullptr) p.outcomes->game_ended(GameResult::player_won);
      NYERTJAT(p);
      return;
    }
    // With the computer's first move the board is full here in the 28th move pair; the move then
    // takes no cell.
    const auto computer_before = g.LEGFELSO;
    computer_moves(p);
    // Unchanged landing rows mean that the computer's move took no cell; the 0 then makes
    // take_back lift only the player's piece. An opening piece and 27 full pairs make 55 cells, so
    // the player's 28th drop fills the 56th.
    p.history.add({dropped, g.LEGFELSO == computer_before ? std::int16_t{0} : g.GEPLEPETT});
    if (rules::VIZSGALGEPVGA(g)) {
      if (p.outcomes != nullptr) p.outcomes->game_ended(GameResult::computer_won);
      NYERTGEP(p);
      return;
    }
    g.LEPES = static_cast<std::int16_t>(g.LEPES + 1);
    if (g.LEPES == 29) {
      if (!rules::VIZSGALGEPVGA(g) && !rules::VIZSGALJATVGA(g)) {
        if (p.outcomes != nullptr) p.outcomes->game_ended(GameResult::draw);
        DONTETLEN(p);
      }
      return;
    }
  }
}

void play_two_player_game(Program& p) {
  rules::GameState& g = p.state;
  rules::board_reset(g);
  assets::KBE(p.files, "tabla.tom");
  platform::scene(platform::Scene::board);
  if (p.controls.screens_explain) screen::draw_comfort_keys(p.texts);
  screen::draw_side_names(p.texts);
  g.LEPES = 1;
  g.S.clear();
  g.GEPLEPETT = 0;
  platform::trace("first", {{"mover", "red"}});
  for (;;) {
    // Red moves first in each pair, so the number is drawn once a pair, after red's drop. Each
    // side's win is tested right after its own drop, so reaching LEPES 29 means that nobody has
    // won.
    for (const rules::Side side : {rules::Side::player, rules::Side::computer}) {
      const bool red = side == rules::Side::player;
      screen::draw_turn_line(p.texts.to_move[red ? 0 : 1]);
      two_player_move(p, side);
      if (g.KI) return;
      if (red) draw_move_number(g);
      if (red ? rules::VIZSGALJATVGA(g) : rules::VIZSGALGEPVGA(g)) {
        two_player_end(p, side);
        return;
      }
    }
    g.LEPES = static_cast<std::int16_t>(g.LEPES + 1);
    // 28 pairs fill the board's 56 cells.
    if (g.LEPES == 29) {
      two_player_end(p, std::nullopt);
      return;
    }
  }
}

void shutdown(const texts::Texts& words) {
  platform::say(words.farewell);
  platform::TEXTMODE(platform::CO80);
  platform::TEXTCOLOR(platform::LIGHTGRAY);
  platform::TEXTBACKGROUND(platform::BLACK);
  // The colours and the full window are set before CLRSCR, which clears the current window in the
  // current background and homes the cursor; GOTOXY therefore has to follow it.
  platform::WINDOW(1, 1, 80, 25);
  platform::CLRSCR();
  platform::GOTOXY(3, 1);
  platform::WRITELN(farewell_line(words));
  platform::WRITELN();
}

namespace {

void main_block(Program& p) {
  screen::INIT256();
  assets::PALETTABE(p.files);
  assets::BEJ(p.files, p.results);
  screen::say_opening(p.texts);
  // The opening screen waits for a key or the left button; the key stays waiting for the title menu.
  screen::wait_for_key_or_button(p.mouse, screen::in_effect(p.controls).held_button_waits_for_release);
  // Stays true for the rest of the run, so a return to the menu does not mark the same images
  // twice.
  bool marked = false;
  for (;;) {
    const screen::MenuChoice choice = screen::CIMKEP(p.menu, p.state, p.mouse, p.files, p.controls, p.texts);
    // The piece images are captured at the first menu: the player's, the computer's, the empty cell's.
    if (p.pieces == screen::Pieces::marked && !marked && p.menu.images.size() >= 3) {
      screen::mark_pieces(*p.menu.images[0], *p.menu.images[1], *p.menu.images[2]);
      marked = true;
    }
    // The demo goes back to the menu without passing the KI test below, so a KI set during it does
    // not end the loop here.
    if (choice == screen::MenuChoice::demo) {
      DEMO(p);
      continue;
    }
    if (p.state.KI) break;
    if (p.players == 2) {
      play_two_player_game(p);
    } else {
      play_game(p);
    }
    platform::DELAY(1);
  }
  shutdown(p.texts);
}

}  // namespace

int play_program(std::optional<Program>& program, const screen::Controls& controls, texts::Language language,
                 screen::Pieces pieces, opponent::Level level, int players, ResultObserver* results) {
  // The outer try also covers the inner handler: a ProgramExit thrown by the shutdown after a
  // QuitRequest still becomes the return code.
  try {
    try {
      // Construction reads the mouse and may itself throw QuitRequest, which leaves `program`
      // empty; the handler therefore takes its texts from `language` and not from the Program.
      program.emplace(controls, language, level, players);
      program->pieces = pieces;
      program->outcomes = results;
      main_block(*program);
    } catch (const host::QuitRequest&) {
      // The window was closed or the program interrupted: the same way out as quitting from the menu, with
      // the language's farewell.
      shutdown(texts::of(language));
    }
    return host::exit_code::kOk;
  } catch (const host::ProgramExit& e) {
    return e.code;
  }
}

}  // namespace game
