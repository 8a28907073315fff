// The program in a browser page: one run after another, each a fresh machine and backend, the data files
// in the page's file system at /data (a language's own in /data/CODE).
#include <iostream>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "game/main_program.h"
#include "platform/data_search.h"
#include "platform/machine.h"
#include "texts/texts.h"

int main() {
  const std::string asked = backends::web::language_requested();
  texts::Language language = texts::kDefaultLanguage;
  if (const auto named = texts::language_by_code(asked)) {
    language = *named;
  } else if (!asked.empty()) {
    std::cerr << "amoba: unknown language '" << asked << "' (" << texts::language_codes() << "): Hungarian\n";
  }
  platform::LanguageFiles files;
  if (language != texts::kDefaultLanguage) {
    files = platform::find_language_files("/data", texts::of(language).code);
    std::cerr << platform::missing_language_files_line("/data", texts::of(language).code, files);
  }
  for (;;) {
    int code = 0;
    {
      auto backend = backends::web::make_backend();
      platform::Machine machine(backend.get());
      machine.data_dir = "/data";
      machine.data_files = files.found;
      // The palette loader reads the first argument itself ("m": grey).
      machine.arguments = backends::web::grey_requested() ? std::vector<std::string>{"amoba", "m"}
                                                          : std::vector<std::string>{"amoba"};
      code = game::run_program(screen::Controls::classic(), language);
    }
    backends::web::wait_for_play_again(code);
  }
}
