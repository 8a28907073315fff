// The program in a browser page: one run after another, each a fresh run with its own backend and machine,
// the data files in the page's file system at /data.
#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "run/program_run.h"

int main() {
  for (;;) {
    int code = 0;
    {
      run::Plan plan;
      plan.data_dir = "/data";
      // The palette loader reads the first argument itself ("m": grey).
      plan.arguments = backends::web::grey_requested() ? std::vector<std::string>{"amoba", "m"}
                                                       : std::vector<std::string>{"amoba"};
      run::Run program_run(std::move(plan), [] { return backends::web::make_backend(); });
      code = program_run.play();
    }
    backends::web::wait_for_play_again(code);
  }
}
