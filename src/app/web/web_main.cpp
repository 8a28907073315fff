// The program in a browser page: one run after another, each a fresh machine and backend, the data files
// in the page's file system at /data.
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "game/main_program.h"
#include "platform/machine.h"

int main() {
  for (;;) {
    int code = 0;
    {
      auto backend = backends::web::make_backend();
      platform::Machine machine(backend.get());
      machine.data_dir = "/data";
      // The palette loader reads the first argument itself ("m": grey).
      machine.arguments = backends::web::grey_requested() ? std::vector<std::string>{"amoba", "m"}
                                                          : std::vector<std::string>{"amoba"};
      code = game::run_program();
    }
    backends::web::wait_for_play_again(code);
  }
}
