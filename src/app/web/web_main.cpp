// The program in a browser page: one run after another, each a fresh run with its own backend and machine,
// the data files in the page's file system at /data (a language's own in /data/CODE), in the language the
// page asks for.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "opponent/computer_move.h"
#include "rules/board.h"
#include "rules/state.h"
#include "run/program_run.h"
#include "screen/controls.h"
#include "texts/texts.h"

namespace {

// The computer's move, once on an empty board before the first run: the browser compiles the module's
// functions as they are first called, and the first move of a load would pay for it while the player
// waits (and the page's sound thread with it).
void warm_up() {
  rules::GameState g;
  rules::board_reset(g);
  const opponent::Choice choice = opponent::order_columns(opponent::evaluate_columns(g));
  static_cast<void>(choice);
}

}  // namespace

int main() {
  warm_up();
  const std::string asked = backends::web::language_requested();
  texts::Language language = texts::kDefaultLanguage;
  if (const auto named = texts::language_by_code(asked)) {
    language = *named;
  } else if (!asked.empty()) {
    std::cerr << "amoba: unknown language '" << asked << "' (" << texts::language_codes() << "): Hungarian\n";
  }
  for (;;) {
    int code = 0;
    {
      run::Plan plan;
      plan.data_dir = "/data";
      plan.language = language;
      // The palette loader reads the first argument itself ("m": grey).
      plan.arguments = backends::web::grey_requested() ? std::vector<std::string>{"amoba", "m"}
                                                       : std::vector<std::string>{"amoba"};
      plan.controls =
          backends::web::comfort_requested() ? screen::Controls::comfort() : screen::Controls::classic();
      run::Run program_run(std::move(plan), [] { return backends::web::make_backend(); });
      code = program_run.play();
    }
    backends::web::wait_for_play_again(code);
  }
}
