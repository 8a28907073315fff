// The program in a browser page: one run after another, each a fresh machine and backend, the data files
// in the page's file system at /data.
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "game/main_program.h"
#include "opponent/computer_move.h"
#include "rules/board.h"
#include "rules/state.h"
#include "platform/machine.h"
#include "screen/controls.h"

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
  for (;;) {
    int code = 0;
    {
      auto backend = backends::web::make_backend();
      platform::Machine machine(backend.get());
      machine.data_dir = "/data";
      // The palette loader reads the first argument itself ("m": grey).
      machine.arguments = backends::web::grey_requested() ? std::vector<std::string>{"amoba", "m"}
                                                          : std::vector<std::string>{"amoba"};
      code = game::run_program(backends::web::comfort_requested() ? screen::Controls::comfort()
                                                                  : screen::Controls::classic());
    }
    backends::web::wait_for_play_again(code);
  }
}
