// The program in a browser page: one run after another, each a fresh machine and backend, the data files
// in the page's file system at /data. Every run is recorded in memory as --record writes a file, so that the
// page can share the game as a link; a page opened with such a link replays its recording first.
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "backends/web/page.h"
#include "backends/web/web_backend.h"
#include "game/main_program.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "screen/controls.h"
#include "session/input_script.h"
#include "session/link.h"
#include "session/recorder.h"
#include "session/replay_backend.h"
#include "session/script.h"

namespace {

// What the page's "share this game" carries: the live run's recording, or the recording being watched.
struct Shared {
  const session::MemoryRecorder* live = nullptr;
  const std::string* watched = nullptr;
};
Shared shared;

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

// The program on a machine of this backend, its trace going to the page.
int run_on(platform::Backend& backend, bool grey, const screen::Controls& controls,
           platform::InputObserver* recorder, session::ReplayBackend* replay) {
  platform::Machine machine(&backend);
  machine.data_dir = "/data";
  machine.arguments = arguments(grey);
  if (replay != nullptr) replay->attach(machine);
  machine.input_observer = recorder;
  PageTrace lines;
  std::ostream out(&lines);
  platform::Trace trace(out);
  machine.trace = &trace;
  return game::run_program(controls);
}

struct Watched {
  std::string text;
  session::Script script;
  screen::Controls controls;
};

enum class Start : std::uint8_t { fresh, at_menu };

// The recording the page's address carries, read as a script; nothing when there is none, or when it is no
// good (the page says why, and the page's own run starts at the menu).
std::optional<Watched> take_replay(Start& start) {
  int refused = 0;
  char* text = amoba_page_take_replay(&refused);
  if (refused != 0) start = Start::at_menu;
  if (text == nullptr) return std::nullopt;
  Watched w{std::string(text), {}, screen::Controls::classic()};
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
  return w;
}

// The recording played at its own pace; a key, click or tap of the viewer ends it. Whether the viewer
// ended it (rather than the recording's own end of the program); its exit code in `code`.
bool watch(Watched& w, int& code) {
  const auto shown = backends::web::make_backend(backends::web::start_of_day());
  session::ReplayBackend replay(*shown, session::InputScript(std::move(w.script.events)),
                                w.script.settings.clock.value_or(platform::TimeOfDay{}));
  replay.end_on_press();
  shared = Shared{nullptr, &w.text};
  amoba_page_replaying(1);
  code = run_on(replay, w.script.settings.grey, w.controls, nullptr, &replay);
  amoba_page_replaying(0);
  return replay.ended_by_viewer();
}

}  // namespace

// The page asks for the recording to share: it gets it through amoba_page_recording().
extern "C" EMSCRIPTEN_KEEPALIVE void amoba_share_recording() {
  if (shared.watched != nullptr) {
    amoba_page_recording(shared.watched->c_str(), 0);
  } else if (shared.live != nullptr) {
    amoba_page_recording(shared.live->text().c_str(), shared.live->cut() ? 1 : 0);
  }
}

int main() {
  Start start = Start::fresh;
  if (std::optional<Watched> w = take_replay(start)) {
    int code = 0;
    if (watch(*w, code)) {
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
      const screen::Controls controls = screen::Controls::classic();
      const platform::TimeOfDay at = backends::web::start_of_day();
      session::ScriptSettings settings;
      settings.clock = at;
      settings.grey = grey;
      settings.controls = std::string(controls.name());
      shared = Shared{};
      recording.emplace(settings, session::kMaxLinkRecordingBytes);
      shared.live = &*recording;
      const auto backend = backends::web::make_backend(at, start == Start::at_menu);
      start = Start::fresh;
      code = run_on(*backend, grey, controls, &*recording, nullptr);
    }
    backends::web::wait_for_play_again(code);
  }
}
