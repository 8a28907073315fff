#include "game/main_program.h"

#include "assets/palette.h"
#include "assets/picture.h"
#include "assets/result_pictures.h"
#include "game/board.h"
#include "game/end_screens.h"
#include "game/move_number.h"
#include "game/player_move.h"
#include "game/state.h"
#include "game/win.h"
#include "opponent/computer_move.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/exit.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "screen/graphics_startup.h"
#include "screen/mouse.h"
#include "screen/title_menu.h"

namespace game {

std::string farewell_line() {
  return platform::cp437::from_utf8("Köszönöm,hogy játszottál a Dirmegós amôbával! További jó munkát!");
}

void play_game() {
  board_reset();
  assets::KBE("tabla.tom");
  LEPES = 1;
  S.clear();
  const bool computer_first = platform::random_int(2) == 1;
  platform::trace("first", {{"mover", computer_first ? "computer" : "player"}});
  if (computer_first) opponent::GEPLEPVGA();
  for (;;) {
    JATLEP();
    if (KI) return;
    draw_move_number();
    if (VIZSGALJATVGA()) {
      NYERTJAT();
      return;
    }
    // With the computer's first move the board is full here in the 28th move pair; the move then
    // takes no cell.
    opponent::GEPLEPVGA();
    if (VIZSGALGEPVGA()) {
      NYERTGEP();
      return;
    }
    LEPES = static_cast<std::int16_t>(LEPES + 1);
    if (LEPES == 29) {
      if (!VIZSGALGEPVGA() && !VIZSGALJATVGA()) DONTETLEN();
      return;
    }
  }
}

void shutdown() {
  platform::TEXTMODE(platform::CO80);
  platform::TEXTCOLOR(platform::LIGHTGRAY);
  platform::TEXTBACKGROUND(platform::BLACK);
  platform::WINDOW(1, 1, 80, 25);
  platform::CLRSCR();
  platform::GOTOXY(3, 1);
  platform::WRITELN(farewell_line());
  platform::WRITELN();
}

namespace {

void run() {
  screen::INIT256();
  assets::PALETTABE();
  assets::BEJ();
  for (;;) {
    screen::CIMKEP();
    if (KI) break;
    play_game();
    platform::DELAY(1);
  }
  shutdown();
}

int finish(int code) {
  platform::Machine& m = platform::machine();
  platform::trace("exit", {{"code", code}});
  if (m.has_backend()) m.backend().finish(m, m.now(), code);
  return code;
}

}  // namespace

int run_program() {
  reset_program_state();
  screen::init_mouse_state();
  try {
    run();
    return finish(platform::exit_code::kOk);
  } catch (const platform::ProgramExit& e) {
    return finish(e.code);
  } catch (const platform::QuitRequest&) {
    // The window was closed or the program interrupted: the same way out as quitting from the menu.
    try {
      shutdown();
    } catch (const platform::ProgramExit& e) {
      return finish(e.code);
    }
    return finish(platform::exit_code::kOk);
  }
}

}  // namespace game
