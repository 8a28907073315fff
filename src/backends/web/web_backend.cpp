#include "backends/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "backends/common/pacer.h"
#include "backends/common/window_layout.h"
#include "backends/web/page.h"
#include "backends/web/touch.h"
#include "backends/web/web_keymap.h"
#include "backends/web/web_speaker.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/time_of_day.h"

namespace backends::web {
namespace {

// The page gets its turn at least this often, even while the game computes without waiting.
constexpr platform::Micros kLongestBusy = 8000;
// A wait for input wakes at least this often with nothing to do (any input, resize or change of visibility
// wakes it at once).
constexpr double kLongestWaitMs = 10000;
// While changes wait for a waking sound stream, it is looked at this often.
constexpr platform::Micros kAudioService = 4000;
// A frame goes out at most this often: the page's own refresh.
constexpr platform::Micros kFrameInterval = 1000000 / 60;
// Up to this far behind real time the game's clock keeps its own pace. A stretch of the page's thread (the
// first computer move of a load takes about 20 ms) is caught up by sleeping less, so a tone sounding
// meanwhile keeps its length.
constexpr platform::Micros kBehindLimit = 100000;
// After a button goes down, the events behind it wait this long (a click's length), or until the program
// waits for input: the program looks at the button before its release (a tap's comes at once) can hide the
// press.
constexpr platform::Micros kPressShown = 100000;
// At the end, the last sound may play out for this long.
constexpr platform::Micros kDrainLimit = 300000;

constexpr const char* kStage = "#stage";

// The page's names of the screens (amoba_page_screen).
constexpr const char* kFarewell = "farewell";
const char* screen_kind(platform::Scene s) {
  switch (s) {
    case platform::Scene::opening:
      return "opening";
    case platform::Scene::menu:
      return "menu";
    case platform::Scene::board:
      return "board";
    case platform::Scene::end_screen:
      return "end";
  }
  return "";
}

class WebBackend final : public platform::Backend {
 public:
  WebBackend(const platform::TimeOfDay& start_of_day, bool key_waiting);
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;
  ~WebBackend() override;

  host::Status probe_display() override { return std::nullopt; }
  host::Status enter_graphics(platform::Machine& m) override;
  platform::Micros run_until(platform::Machine& m, platform::Micros now) override;
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now) override;
  void speaker(platform::Micros at, std::uint32_t divisor) override;
  void cursor(bool visible) override;
  void scene(platform::Scene s) override { amoba_page_screen(screen_kind(s)); }
  void say(std::string_view utf8_text) override { amoba_page_say(std::string(utf8_text).c_str()); }
  void board(const platform::BoardView& view) override;
  platform::TimeOfDay time_of_day(platform::Micros now) override;
  void leave_graphics() override;
  void text_line(int column, int row, std::string_view cp437_text) override;
  int finish(platform::Micros now, int code) override;

  // The page's "back to the menu" control: Esc from a finger where the pointer is.
  void back();
  // A key of the page's own controls (the column buttons): the character, as the keyboard gives it.
  void key(char ch);

 private:
  // Real time on the game's clock: microseconds since the backend started, less the time in the
  // background.
  platform::Micros real_now() const;
  void sleep(platform::Micros until);
  // Hands the queued input to the machine; `waiting`: the program has looked and waits for more.
  void pump(platform::Machine& m, bool waiting = false);
  void present_if_due(platform::Machine& m);
  bool frame_wanted(const platform::Machine& m) const;
  // When the backend's own work wants it awake, if before `wake`: changes waiting for the sound stream.
  platform::Micros own_wake(platform::Micros wake, platform::Micros real) const;
  class Waiting;
  void relayout();
  void sit_out_background();
  void queue(const platform::InputEvent& ev);
  void queue_all(const std::vector<platform::InputEvent>& evs);
  backends::common::DriverPoint to_driver(double client_x, double client_y) const;
  void report_state(const platform::Machine& m, bool waiting);

  static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL on_resize(int type, const EmscriptenUiEvent* e, void* self);
  static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* e, void* self);

  double origin_ms_ = 0;
  platform::Micros paused_ = 0;
  platform::Micros last_yield_ = 0;
  bool hidden_ = false;
  bool graphics_ = false;
  bool cursor_visible_ = false;
  bool relayout_wanted_ = true;
  common::Rect dest_{};
  double ratio_ = 1;
  double stage_x_ = 0;  // the stage's top left corner in the page, CSS pixels
  double stage_y_ = 0;
  std::array<std::uint8_t, platform::kScreenPixels * 4> rgba_{};
  common::Pacer pacer_{kFrameInterval, kBehindLimit};
  std::deque<platform::InputEvent> queue_;
  std::uint64_t received_ = 0;
  std::uint64_t delivered_ = 0;
  int buttons_down_ = 0;
  platform::Micros held_until_ = 0;
  bool finger_moved_ = false;  // a finger's motion was delivered, and no press since
  platform::Micros finger_moved_at_ = 0;
  TouchPointer touch_;
  int pointer_x_ = 320;  // where the pointer was last put, driver units
  int pointer_y_ = 100;
  WebSpeaker audio_;
  platform::TimeOfDay start_of_day_{};
};

WebBackend::WebBackend(const platform::TimeOfDay& start_of_day, bool key_waiting)
    : origin_ms_(emscripten_get_now()), start_of_day_(start_of_day) {
  // The page's back control hands this back (amoba_back) while the backend exists.
  amoba_page_back_handle(this);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &on_key);
  emscripten_set_mousemove_callback(kStage, this, true, &on_mouse);
  emscripten_set_mousedown_callback(kStage, this, true, &on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &on_mouse);
  emscripten_set_touchstart_callback(kStage, this, true, &on_touch);
  emscripten_set_touchmove_callback(kStage, this, true, &on_touch);
  emscripten_set_touchend_callback(kStage, this, true, &on_touch);
  emscripten_set_touchcancel_callback(kStage, this, true, &on_touch);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &on_resize);
  emscripten_set_visibilitychange_callback(this, true, &on_visibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &on_blur);
  EmscriptenVisibilityChangeEvent v{};
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden != 0;
  if (key_waiting) {
    platform::InputEvent space;
    space.kind = platform::InputEvent::Kind::key;
    space.key = platform::KeyStroke{' ', platform::scan_of_character(' ')};
    queue(space);
  }
}

WebBackend::~WebBackend() {
  emscripten_html5_remove_all_event_listeners();
  amoba_page_back_handle(nullptr);
}

platform::Micros WebBackend::real_now() const {
  return static_cast<platform::Micros>((emscripten_get_now() - origin_ms_) * 1000.0) - paused_;
}

void WebBackend::queue(const platform::InputEvent& ev) {
  if (ev.kind == platform::InputEvent::Kind::mouse_move) {
    pointer_x_ = ev.x;
    pointer_y_ = ev.y;
  }
  queue_.push_back(ev);
  ++received_;
  amoba_page_wake();
}

void WebBackend::queue_all(const std::vector<platform::InputEvent>& evs) {
  for (const platform::InputEvent& ev : evs) queue(ev);
}

void WebBackend::back() {
  // The finger's rules take Esc back to the menu from every screen but the menu and the game itself (where
  // it leaves the game): the control is a finger's, wherever the pointer is.
  platform::InputEvent finger;
  finger.kind = platform::InputEvent::Kind::mouse_move;
  finger.x = pointer_x_;
  finger.y = pointer_y_;
  finger.finger = true;
  queue(finger);
  platform::InputEvent esc;
  esc.kind = platform::InputEvent::Kind::key;
  esc.key = platform::kEscKey;
  queue(esc);
}

void WebBackend::board(const platform::BoardView& view) {
  std::array<std::uint8_t, 56> cells{};
  for (std::size_t c = 1; c <= 7; ++c) {
    for (std::size_t r = 1; r <= 8; ++r) cells[(c - 1) * 8 + (r - 1)] = view.cells[c][r];
  }
  amoba_page_board(cells.data(), view.marker);
}

void WebBackend::key(char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::Kind::key;
  ev.key = platform::KeyStroke{c, platform::scan_of_character(c)};
  queue(ev);
}

backends::common::DriverPoint WebBackend::to_driver(double client_x, double client_y) const {
  return pointer_to_driver((client_x - stage_x_) * ratio_, (client_y - stage_y_) * ratio_, dest_);
}

EM_BOOL WebBackend::on_key(int /*type*/, const EmscriptenKeyboardEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  DomKey k;
  k.key = std::string_view(e->key, strnlen(e->key, sizeof e->key));
  k.code = std::string_view(e->code, strnlen(e->code, sizeof e->code));
  k.alt = e->altKey != 0;
  k.ctrl = e->ctrlKey != 0;
  k.meta = e->metaKey != 0;
  k.shift = e->shiftKey != 0;
  k.repeat = e->repeat != 0;
  const KeyAction a = map_key_down(k);
  // Fullscreen is asked for inside the key's own event, the only place a browser grants it.
  if (a.toggle_fullscreen) amoba_page_toggle_fullscreen();
  if (a.key) {
    platform::InputEvent ev;
    ev.kind = platform::InputEvent::Kind::key;
    ev.key = *a.key;
    b->queue(ev);
  }
  return a.consumed ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  if (!b->graphics_) return EM_FALSE;
  const backends::common::DriverPoint p =
      b->to_driver(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
  platform::InputEvent move;
  move.kind = platform::InputEvent::Kind::mouse_move;
  move.x = p.x;
  move.y = p.y;
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    b->queue(move);
    return EM_FALSE;
  }
  platform::InputEvent ev;
  if (e->button == 0) {
    ev.button = platform::MouseButton::left;
  } else if (e->button == 1) {
    ev.button = platform::MouseButton::middle;
  } else if (e->button == 2) {
    ev.button = platform::MouseButton::right;
  } else {
    return EM_FALSE;
  }
  const int bit = 1 << static_cast<int>(ev.button);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    b->buttons_down_ |= bit;
    ev.kind = platform::InputEvent::Kind::button_down;
  } else {
    // A release outside the picture still ends a press that began on it.
    if ((b->buttons_down_ & bit) == 0) return EM_FALSE;
    b->buttons_down_ &= ~bit;
    ev.kind = platform::InputEvent::Kind::button_up;
  }
  // The press counts where the pointer is now.
  b->queue(move);
  b->queue(ev);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  if (!b->graphics_) return EM_FALSE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged == 0) continue;
    const backends::common::DriverPoint p =
        b->to_driver(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        b->queue_all(b->touch_.start(t.identifier, p.x, p.y));
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        b->queue_all(b->touch_.move(t.identifier, p.x, p.y));
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        // The lift counts where the finger was last.
        b->queue_all(b->touch_.end(t.identifier));
        break;
      default:
        b->queue_all(b->touch_.cancel(t.identifier));
        break;
    }
  }
  // No scrolling, zooming, selecting or emulated mouse events while playing.
  return EM_TRUE;
}

EM_BOOL WebBackend::on_resize(int /*type*/, const EmscriptenUiEvent* /*e*/, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  b->relayout_wanted_ = true;
  amoba_page_wake();
  return EM_FALSE;
}

EM_BOOL WebBackend::on_visibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  b->hidden_ = e->hidden != 0;
  amoba_page_wake();
  return EM_FALSE;
}

EM_BOOL WebBackend::on_blur(int /*type*/, const EmscriptenFocusEvent* /*e*/, void* self) {
  // Buttons held when the page lost the focus come up: their release goes elsewhere.
  auto* b = static_cast<WebBackend*>(self);
  for (const platform::MouseButton button :
       {platform::MouseButton::left, platform::MouseButton::right, platform::MouseButton::middle}) {
    const int bit = 1 << static_cast<int>(button);
    if ((b->buttons_down_ & bit) == 0) continue;
    platform::InputEvent ev;
    ev.kind = platform::InputEvent::Kind::button_up;
    ev.button = button;
    b->queue(ev);
  }
  b->buttons_down_ = 0;
  return EM_FALSE;
}

void WebBackend::relayout() {
  relayout_wanted_ = false;
  std::array<double, 5> v{};
  amoba_page_viewport(v.data());
  ratio_ = v[2] > 0 ? v[2] : 1;
  stage_x_ = v[3];
  stage_y_ = v[4];
  const common::Size output{static_cast<int>(std::lround(v[0] * ratio_)),
                            static_cast<int>(std::lround(v[1] * ratio_))};
  dest_ = letterbox(output, true);
  const common::Size k = integer_prescale(dest_);
  amoba_page_place(dest_.x, dest_.y, dest_.w, dest_.h, k.w, k.h);
  pacer_.redraw();
}

host::Status WebBackend::enter_graphics(platform::Machine& m) {
  graphics_ = true;
  amoba_page_graphics(1);
  relayout();
  amoba_page_cursor(cursor_visible_ ? 1 : 0);
  pacer_.start_over();
  present_if_due(m);
  return {};
}

bool WebBackend::frame_wanted(const platform::Machine& m) const {
  return pacer_.frame_wanted(graphics_ && !hidden_, m.screen.generation);
}

platform::Micros WebBackend::own_wake(platform::Micros wake, platform::Micros real) const {
  if (audio_.active()) wake = std::min(wake, real + kAudioService);
  return wake;
}

// The page while the game's clock waits for real time.
class WebBackend::Waiting final : public common::RealTime {
 public:
  Waiting(WebBackend& backend, platform::Machine& m) : backend_(backend), m_(m) {}
  platform::Micros real_now() override { return backend_.real_now(); }
  void sleep_until(platform::Micros until) override {
    m_.flush_trace();
    backend_.sleep(until);
  }
  void serve() override {
    backend_.sit_out_background();
    backend_.pump(m_);
    backend_.present_if_due(m_);
    backend_.audio_.service(backend_.real_now());
  }
  bool frame_wanted() override { return backend_.frame_wanted(m_); }
  platform::Micros own_wake(platform::Micros wake, platform::Micros real) override {
    return backend_.own_wake(wake, real);
  }

 private:
  WebBackend& backend_;
  platform::Machine& m_;
};

void WebBackend::present_if_due(platform::Machine& m) {
  if (relayout_wanted_ && graphics_) relayout();
  if (!frame_wanted(m)) return;
  const platform::Micros real = real_now();
  if (!pacer_.frame_may_go(real)) return;
  if (pacer_.showing(m.screen.generation)) {
    amoba_page_redraw();
  } else {
    // Only the part that changed is made RGBA and handed over; the first frame is the whole screen.
    platform::Screen& s = m.screen;
    platform::ScreenRect r = s.take_changed();
    if (!pacer_.shown_any()) r = platform::ScreenRect::whole();
    if (!r.empty()) {
      for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
          const auto i = static_cast<std::size_t>((y * platform::kScreenWidth) + x);
          const platform::Rgb c = s.palette[s.pixels[i]];
          rgba_[4 * i] = platform::widen_6_to_8(c.r);
          rgba_[(4 * i) + 1] = platform::widen_6_to_8(c.g);
          rgba_[(4 * i) + 2] = platform::widen_6_to_8(c.b);
          rgba_[(4 * i) + 3] = 255;
        }
      }
      amoba_page_present(rgba_.data(), r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    }
  }
  pacer_.frame_shown(m.screen.generation, real);
}

void WebBackend::pump(platform::Machine& m, bool waiting) {
  const platform::Micros real = real_now();
  if (!waiting && real < held_until_) return;
  bool moved_now = false;
  while (!queue_.empty()) {
    const platform::InputEvent ev = queue_.front();
    // A finger's press waits until the program has seen where the finger went (it has waited for input
    // since, or a click's length has passed): the marker goes there before the drop.
    if (ev.kind == platform::InputEvent::Kind::button_down && ev.finger && finger_moved_ &&
        (moved_now || (!waiting && real < finger_moved_at_ + kPressShown))) {
      break;
    }
    queue_.pop_front();
    ++delivered_;
    m.deliver(ev);
    if (ev.kind == platform::InputEvent::Kind::mouse_move && ev.finger) {
      finger_moved_ = true;
      finger_moved_at_ = real;
      moved_now = true;
    }
    if (ev.kind == platform::InputEvent::Kind::button_down) {
      finger_moved_ = false;
      held_until_ = real + kPressShown;
      break;
    }
  }
}

void WebBackend::report_state(const platform::Machine& m, bool waiting) {
  const bool settled =
      waiting && queue_.empty() && delivered_ == received_ && !frame_wanted(m) && pacer_.shown_any();
  amoba_page_state(settled ? 1 : 0, static_cast<double>(m.screen.generation));
}

void WebBackend::sleep(platform::Micros until) {
  const platform::Micros real = real_now();
  amoba_page_wait(until > real ? static_cast<double>(until - real) / 1000.0 : 0.0);
  last_yield_ = real_now();
}

void WebBackend::sit_out_background() {
  if (!hidden_) return;
  // In the background the game stands still: no frames, no sound, a wake-up only when the page shows
  // again; the time away does not count on the game's clock.
  const double away_from = emscripten_get_now();
  while (hidden_) amoba_page_wait(kLongestWaitMs * 60);
  paused_ += static_cast<platform::Micros>((emscripten_get_now() - away_from) * 1000.0);
  pacer_.redraw();
  last_yield_ = real_now();
}

platform::Micros WebBackend::run_until(platform::Machine& m, platform::Micros now) {
  sit_out_background();
  pump(m);
  present_if_due(m);
  audio_.service(real_now());
  Waiting waiting(*this, m);
  const platform::Micros clock = pacer_.run_until(waiting, now);
  // The page gets its turn now and then, even while the game computes without waiting.
  const platform::Micros real = real_now();
  if (real - last_yield_ >= kLongestBusy) sleep(real);
  return clock;
}

platform::Micros WebBackend::wait_for_input(platform::Machine& m, platform::Micros now) {
  sit_out_background();
  const std::uint64_t before = delivered_;
  pump(m, true);
  present_if_due(m);
  audio_.service(real_now());
  // What came is the program's to look at before anything else comes: a release and the next press never
  // reach it in one wait, unseen between them.
  if (queue_.empty() && delivered_ == before) {
    const platform::Micros real = real_now();
    const platform::Micros wake = own_wake(
        pacer_.input_wake(frame_wanted(m), real, static_cast<platform::Micros>(kLongestWaitMs * 1000)), real);
    report_state(m, true);
    sleep(wake);
    report_state(m, false);
    sit_out_background();
    pump(m, true);
    present_if_due(m);
    audio_.service(real_now());
  }
  return std::max(now, real_now());
}

void WebBackend::speaker(platform::Micros at, std::uint32_t divisor) {
  amoba_page_log_speaker(static_cast<double>(at) / 1000.0, divisor);
  audio_.change(at, divisor);
  audio_.service(real_now());
}

void WebBackend::cursor(bool visible) {
  cursor_visible_ = visible;
  if (graphics_) amoba_page_cursor(visible ? 1 : 0);
}

platform::TimeOfDay WebBackend::time_of_day(platform::Micros now) {
  // The game's clock keeps to real time but stands still in the background: the time of day is the page's
  // at the start plus the clock's time, which a recording of the session gives back exactly. The tests pin
  // each reading instead.
  std::array<int, 4> t{};
  if (amoba_page_pinned_time(t.data()) != 0) return platform::TimeOfDay{t[0], t[1], t[2], t[3]};
  return platform::add_time(start_of_day_, now);
}

void WebBackend::leave_graphics() {
  graphics_ = false;
  amoba_page_cursor(1);
  amoba_page_graphics(0);
}

void WebBackend::text_line(int column, int row, std::string_view cp437_text) {
  const std::string line = platform::cp437_to_utf8(cp437_text);
  amoba_page_text_line(column, row, line.c_str());
}

int WebBackend::finish(platform::Micros /*now*/, int code) {
  const platform::Micros until = real_now() + kDrainLimit;
  for (platform::Micros real = real_now(); real < until && audio_.draining(real); real = real_now()) {
    audio_.service(real);
    sleep(real + kAudioService);
  }
  return code;
}

}  // namespace

std::unique_ptr<platform::Backend> make_backend(const platform::TimeOfDay& start_of_day, bool key_waiting) {
  return std::make_unique<WebBackend>(start_of_day, key_waiting);
}

platform::TimeOfDay start_of_day() {
  std::array<int, 4> t{};
  amoba_page_time_of_day(t.data());
  return platform::TimeOfDay{t[0], t[1], t[2], t[3]};
}

void wait_for_play_again(int code) {
  amoba_page_screen(kFarewell);
  amoba_page_finished(code);
  amoba_page_wait_play();
}

bool grey_requested() {
  return amoba_page_grey() != 0;
}

bool marked_pieces_requested() {
  return amoba_page_pieces() != 0;
}

bool comfort_requested() {
  return amoba_page_controls() != 0;
}

void tell_result(int result) {
  amoba_page_result(result);
}

std::array<int, 4> page_tally() {
  std::array<int, 4> out{};
  amoba_page_tally(out.data());
  return out;
}

int players_requested() {
  return amoba_page_players() == 2 ? 2 : 1;
}

std::string level_requested() {
  char name[16] = {};
  amoba_page_level(name, static_cast<int>(sizeof name));
  return name;
}

std::string language_requested() {
  char code[16] = {};
  amoba_page_language(code, static_cast<int>(sizeof code));
  return code;
}

}  // namespace backends::web

// Called by the page's "back to the menu" control with what amoba_page_back_handle() gave it last.
extern "C" EMSCRIPTEN_KEEPALIVE void amoba_back(void* handle) {
  if (handle != nullptr) static_cast<backends::web::WebBackend*>(handle)->back();
}

// Called by the page's column buttons with the same handle: one of the keys the game takes in a move ('+',
// '-', ' '); any other character is ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void amoba_key(void* handle, int ch) {
  if (handle == nullptr || (ch != '+' && ch != '-' && ch != ' ')) return;
  static_cast<backends::web::WebBackend*>(handle)->key(static_cast<char>(ch));
}
