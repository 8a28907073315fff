// The program in a browser page: one run after another, each a fresh run with its own backend and machine,
// the data files in the page's file system at /data (a language's own in /data/CODE), in the language the
// page asks for. Every run is recorded in memory as --record writes a
// file, so that the page can share the game as a link; a page opened with such a link replays its
// recording first.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/page.h"
#include "backends/web/web_backend.h"
#include "host/exit.h"
#include "opponent/computer_move.h"
#include "opponent/levels.h"
#include "rules/board.h"
#include "rules/state.h"
#include "run/program_run.h"
#include "screen/controls.h"
#include "session/link.h"
#include "session/recorder.h"
#include "session/script.h"
#include "texts/texts.h"

namespace {

// What the page's "share this game" carries: the live run's recording, or the recording being watched.
struct Shared {
  const session::MemoryRecorder* live = nullptr;
  const std::string* watched = nullptr;
};

// The run's trace, a line at a time to the page.
class PageTrace final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n') {
      amoba_page_trace_line(line_.c_str());
      line_.clear();
    } else {
      line_ += traits_type::to_char_type(c);
    }
    return c;
  }

 private:
  std::string line_;
};

std::vector<std::string> arguments(bool grey) {
  // The palette loader reads the first argument itself ("m": grey).
  return grey ? std::vector<std::string>{"amoba", "m"} : std::vector<std::string>{"amoba"};
}

// The computer's move, once on an empty board before the first run: the browser compiles the module's
// functions as they are first called, and the first move of a load would pay for it while the player
// waits (and the page's sound thread with it).
void warm_up() {
  rules::GameState g;
  rules::board_reset(g);
  const opponent::Choice choice = opponent::order_columns(opponent::evaluate_columns(g));
  static_cast<void>(choice);
}

struct Watched {
  std::string text;
  session::Script script;
  screen::Controls controls = screen::Controls::classic();
  texts::Language language = texts::kDefaultLanguage;
  opponent::Level level = opponent::Level::classic;
};

enum class Start : std::uint8_t { fresh, at_menu };

// The tally of the page's own games against the computer: the page keeps it in its storage.
class PageTally : public game::ResultObserver {
 public:
  void game_ended(game::GameResult result) override {
    backends::web::tell_result(result == game::GameResult::player_won     ? 0
                               : result == game::GameResult::computer_won ? 1
                                                                          : 2);
  }
  bool summary(Summary& out) const override {
    const std::array<int, 4> t = backends::web::page_tally();
    out = Summary{t[0], t[1], t[2], t[3]};
    return true;
  }
};

// The recording the page's address carries, read as a script; nothing when there is none, or when it is no
// good (the page says why, and the page's own run starts at the menu).
std::optional<Watched> take_replay(Start& start) {
  int refused = 0;
  char* text = amoba_page_take_replay(&refused);
  if (refused != 0) start = Start::at_menu;
  if (text == nullptr) return std::nullopt;
  Watched w;
  w.text = text;
  std::free(text);
  try {
    w.script = session::read_script(w.text, "the link");
  } catch (const session::ScriptError& e) {
    amoba_page_replay_refused(e.line(), e.what());
    start = Start::at_menu;
    return std::nullopt;
  }
  const std::string name = w.script.settings.controls.empty() ? "classic" : w.script.settings.controls;
  const auto controls = screen::Controls::by_name(name);
  if (!controls) {
    amoba_page_replay_refused(0, ("unknown controls '" + name + "'").c_str());
    start = Start::at_menu;
    return std::nullopt;
  }
  w.controls = *controls;
  if (!w.script.settings.language.empty()) {
    const auto language = texts::language_by_code(w.script.settings.language);
    if (!language) {
      amoba_page_replay_refused(0, ("unknown language '" + w.script.settings.language + "'").c_str());
      start = Start::at_menu;
      return std::nullopt;
    }
    w.language = *language;
  }
  if (!w.script.settings.level.empty()) {
    const auto level = opponent::level_by_name(w.script.settings.level);
    if (!level) {
      amoba_page_replay_refused(0, ("unknown level '" + w.script.settings.level + "'").c_str());
      start = Start::at_menu;
      return std::nullopt;
    }
    w.level = *level;
  }
  return w;
}

// The recording played at its own pace; a key, click or tap of the viewer ends it. Whether the viewer
// ended it (rather than the recording's own end of the program); its exit code in `code`.
bool watch(Watched& w, Shared& shared, int& code) {
  PageTrace lines;
  std::ostream trace(&lines);
  run::Plan plan;
  plan.data_dir = "/data";
  plan.arguments = arguments(w.script.settings.grey);
  plan.controls = w.controls;
  plan.language = w.language;
  plan.players = w.script.settings.players == 2 ? 2 : 1;
  plan.level = w.level;
  plan.trace_out = &trace;
  // The replay's mark goes when the recording has run out: the game stands where it ended, the viewer's.
  plan.replay =
      run::Replay{std::move(w.script.events), w.script.settings.clock.value_or(platform::TimeOfDay{}), true,
                  [] { amoba_page_replaying(0); }};
  shared = Shared{nullptr, &w.text};
  run::Run program_run(std::move(plan),
                       [] { return backends::web::make_backend(backends::web::start_of_day()); });
  amoba_page_replaying(1);
  code = program_run.play();
  amoba_page_replaying(0);
  return program_run.replay_ended_by_viewer();
}

}  // namespace

// The page asks for the recording to share, handing back what amoba_page_share_handle() gave it: it gets the
// recording through amoba_page_recording().
extern "C" EMSCRIPTEN_KEEPALIVE void amoba_share_recording(const void* handle) {
  if (handle == nullptr) return;
  const Shared& shared = *static_cast<const Shared*>(handle);
  if (shared.watched != nullptr) {
    amoba_page_recording(shared.watched->c_str(), 0);
  } else if (shared.live != nullptr) {
    amoba_page_recording(shared.live->text().c_str(), shared.live->cut() ? 1 : 0);
  }
}

namespace {

int page_main() {
  warm_up();
  // What the page's share control carries; main never returns while the page is open.
  Shared shared;
  amoba_page_share_handle(&shared);
  const std::string asked = backends::web::language_requested();
  texts::Language language = texts::kDefaultLanguage;
  if (const auto named = texts::language_by_code(asked)) {
    language = *named;
  } else if (!asked.empty()) {
    std::cerr << "amoba: unknown language '" << asked << "' (" << texts::language_codes() << "): Hungarian\n";
  }
  Start start = Start::fresh;
  if (std::optional<Watched> w = take_replay(start)) {
    int code = 0;
    if (watch(*w, shared, code)) {
      start = Start::at_menu;
    } else {
      backends::web::wait_for_play_again(code);
    }
  }
  // The last run's recording stays for sharing at its farewell, until the next run begins.
  std::optional<session::MemoryRecorder> recording;
  for (;;) {
    int code = 0;
    {
      const bool grey = backends::web::grey_requested();
      const platform::TimeOfDay at = backends::web::start_of_day();
      PageTrace lines;
      std::ostream trace(&lines);
      run::Plan plan;
      plan.data_dir = "/data";
      plan.arguments = arguments(grey);
      plan.language = language;
      // The page's settings name a level it knows (settings.js); the page's choice applies from the next run.
      const opponent::Level level =
          opponent::level_by_name(backends::web::level_requested()).value_or(opponent::Level::classic);
      plan.level = level;
      plan.controls =
          backends::web::comfort_requested() ? screen::Controls::comfort() : screen::Controls::classic();
      plan.pieces = backends::web::marked_pieces_requested() ? screen::Pieces::marked : screen::Pieces::plain;
      plan.players = backends::web::players_requested();
      PageTally tally;
      if (plan.players == 1) plan.results = &tally;
      plan.trace_out = &trace;
      session::ScriptSettings settings;
      settings.clock = at;
      settings.grey = grey;
      settings.controls = std::string(plan.controls.name());
      settings.language = std::string(texts::of(language).code);
      if (plan.players != 1) settings.players = plan.players;
      if (level != opponent::Level::classic) settings.level = std::string(opponent::level_name(level));
      shared = Shared{};
      recording.emplace(settings, session::kMaxLinkRecordingBytes);
      shared.live = &*recording;
      plan.input_observer = &*recording;
      const bool key_waiting = start == Start::at_menu;
      start = Start::fresh;
      run::Run program_run(std::move(plan),
                           [at, key_waiting] { return backends::web::make_backend(at, key_waiting); });
      code = program_run.play();
    }
    backends::web::wait_for_play_again(code);
  }
}
}  // namespace

int main() {
  try {
    return page_main();
  } catch (const std::exception& e) {
    std::cerr << "amoba: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "amoba: an unknown fault\n";
  }
  return host::exit_code::kInternal;
}
