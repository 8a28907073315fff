// The program in a browser page: one run after another, each a fresh run with its own backend and machine,
// the data files in the page's file system at /data (a language's own in /data/CODE), in the language the
// page asks for.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "run/program_run.h"
#include "texts/texts.h"

int main() {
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
      run::Run program_run(std::move(plan), [] { return backends::web::make_backend(); });
      code = program_run.play();
    }
    backends::web::wait_for_play_again(code);
  }
}
