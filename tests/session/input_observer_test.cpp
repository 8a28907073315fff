// What the machine tells an input observer (the recording of a session), and how a script's events with a
// call number and its clock skips are delivered (the replay of one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "session/input_script.h"
#include "session/replay_backend.h"

namespace {

using platform::InputEvent;
using platform::Micros;
using session::InputScript;
using session::ScriptEvent;

ScriptEvent key_at(Micros at, int call, std::uint8_t ch) {
  ScriptEvent ev;
  ev.at = at;
  ev.call = call;
  ev.input.kind = InputEvent::Kind::key;
  ev.input.key = platform::KeyStroke{ch, 0};
  return ev;
}

ScriptEvent skip_at(Micros at, int call, Micros to) {
  ScriptEvent ev;
  ev.at = at;
  ev.call = call;
  ev.kind = ScriptEvent::Kind::skip;
  ev.to = to;
  return ev;
}

// Notes what it is told, one line an event.
class Notes : public platform::InputObserver {
 public:
  void input(Micros at, int call, const InputEvent& ev) override {
    lines.push_back("input " + std::to_string(at) + "@" + std::to_string(call) + " " +
                    std::to_string(static_cast<int>(ev.key.ch)));
  }
  void clock_jump(Micros from, int call, Micros to) override {
    lines.push_back("jump " + std::to_string(from) + "@" + std::to_string(call) + " " + std::to_string(to));
  }
  std::vector<std::string> lines;
};

// A backend whose every call delivers what it is told to and moves the clock where it is told to.
class Scripted : public platform::Backend {
 public:
  struct Call {
    Micros returns = -1;  // -1: the time asked for
    std::vector<std::uint8_t> keys;
  };
  std::vector<Call> calls;
  std::size_t next = 0;
  std::vector<platform::Scene> scenes;  // the screens heard of

  Micros serve(platform::Machine& m, Micros now) {
    if (next >= calls.size()) return now;
    const Call& c = calls[next++];
    for (const std::uint8_t k : c.keys) {
      InputEvent ev;
      ev.key = platform::KeyStroke{k, 0};
      m.deliver(ev);
    }
    return c.returns < 0 ? now : c.returns;
  }
  host::Status probe_display() override { return std::nullopt; }
  host::Status enter_graphics(platform::Machine&) override { return std::nullopt; }
  Micros run_until(platform::Machine& m, Micros now) override { return serve(m, now); }
  Micros wait_for_input(platform::Machine& m, Micros now) override { return serve(m, now); }
  void speaker(Micros, std::uint32_t) override {}
  void cursor(bool) override {}
  void scene(platform::Scene s) override { scenes.push_back(s); }
  platform::TimeOfDay time_of_day(Micros) override { return {}; }
  void leave_graphics() override {}
  void text_line(int, int, std::string_view) override {}
  int finish(Micros, int code) override { return code; }
};

TEST(InputObserver, EventsComeWithTheTimeTheGameSeesThemAndTheCallsBeforeThem) {
  Scripted backend;
  backend.calls = {{-1, {}}, {-1, {}}, {-1, {'a'}}, {2500, {'b'}}, {-1, {'c'}}};
  platform::Machine m(&backend);
  Notes notes;
  m.input_observer = &notes;
  m.pump();         // at 0: the first call
  m.pump();         // the second
  m.pump();         // the third brings 'a'
  m.advance(1000);  // asked for 1000, the clock jumps to 2500, with 'b'
  m.pump();         // 'c' at 2500, after one call there
  EXPECT_EQ(notes.lines, (std::vector<std::string>{"input 0@2 97", "jump 1000@0 2500", "input 2500@0 98",
                                                   "input 2500@1 99"}));
  EXPECT_EQ(m.calls_at(2500), 2);
  EXPECT_EQ(m.calls_at(0), 0);
}

TEST(InputScript, AnEventWithACallComesAtThatLookAtTheClock) {
  backends::headless::HeadlessBackend backend(InputScript({key_at(0, 2, 'a'), key_at(0, 2, 'b')}));
  platform::Machine m(&backend);
  m.pump();
  EXPECT_FALSE(m.keys.pending());
  m.pump();
  EXPECT_FALSE(m.keys.pending());
  m.pump();  // two calls have come back at 0
  EXPECT_EQ(m.keys.size(), 2u);
}

TEST(InputScript, SkipMovesTheClockAtItsCallAndTheEventsAfterItComeThere) {
  backends::headless::HeadlessBackend backend(
      InputScript({skip_at(0, 1, 147046), key_at(147046, 0, 'a'), key_at(200000, 0, 'b')}));
  platform::Machine m(&backend);
  m.pump();
  EXPECT_EQ(m.now(), 0);
  m.pump();
  EXPECT_EQ(m.now(), 147046);
  EXPECT_EQ(m.keys.size(), 1u);
  m.advance(52954);
  EXPECT_EQ(m.now(), 200000);
  EXPECT_EQ(m.keys.size(), 2u);
}

TEST(ReplayBackend, GivesTheRecordingsInputAndTurnsTheViewersKeyIntoTheEnd) {
  backends::headless::HeadlessBackend shown;  // stands for the window
  session::ReplayBackend replay(shown, InputScript({key_at(1000, 0, 'j')}), platform::TimeOfDay{10, 0, 0, 0});
  platform::Machine m(&replay);
  replay.attach(m);
  EXPECT_EQ(replay.time_of_day(1'500'000).seconds, 1);
  EXPECT_EQ(replay.time_of_day(1'500'000).hundredths, 50);
  m.advance(1000);
  EXPECT_EQ(m.keys.read(), 'j');
  InputEvent move;
  move.kind = InputEvent::Kind::mouse_move;
  move.x = 10;
  m.deliver(move);
  EXPECT_EQ(m.mouse.state().x, 320) << "the viewer's mouse does not reach the game";
  InputEvent key;
  key.key = platform::KeyStroke{'x', 0};
  m.deliver(key);
  EXPECT_FALSE(m.keys.pending()) << "the viewer's key does not reach the game";
  EXPECT_TRUE(m.quit_requested());
  EXPECT_TRUE(replay.ended_by_viewer());
}

// In the page a click or a tap ends the replay as a key does; in the window a press is passed over.
TEST(ReplayBackend, APressEndsTheRunWhereItIsAskedTo) {
  for (const bool ends : {false, true}) {
    backends::headless::HeadlessBackend shown;
    session::ReplayBackend replay(shown, InputScript({key_at(1000, 0, 'j')}), platform::TimeOfDay{});
    if (ends) replay.end_on_press();
    platform::Machine m(&replay);
    replay.attach(m);
    InputEvent press;
    press.kind = InputEvent::Kind::button_down;
    press.button = platform::MouseButton::left;
    m.deliver(press);
    EXPECT_EQ(m.quit_requested(), ends);
    EXPECT_EQ(replay.ended_by_viewer(), ends);
    EXPECT_EQ(m.mouse.state().buttons, 0) << "the viewer's press does not reach the game";
  }
}

}  // namespace

namespace {

TEST(ReplayBackend, GoesOnAloneOnceTheRecordingHasRunOut) {
  Scripted shown;  // the window, where real time stands still
  session::ReplayBackend replay(shown, InputScript({key_at(0, 0, 'j')}), platform::TimeOfDay{});
  platform::Machine m(&replay);
  replay.attach(m);
  // A loop that keeps drawing at one instant, as a held button over a full column does.
  for (int i = 0; i < 1000; ++i) EXPECT_NO_THROW(m.pump());
  EXPECT_EQ(m.keys.read(), 'j');
}

// The screens of the game reach the backend the replay is shown in (the page offers the watched game for
// sharing on its end screens).
TEST(ReplayBackend, PassesTheScreensOnToTheBackendItIsShownIn) {
  Scripted shown;
  session::ReplayBackend replay(shown, InputScript({key_at(0, 0, 'j')}), platform::TimeOfDay{});
  platform::Machine m(&replay);
  platform::scene(platform::Scene::menu);
  platform::scene(platform::Scene::end_screen);
  EXPECT_EQ(shown.scenes, (std::vector<platform::Scene>{platform::Scene::menu, platform::Scene::end_screen}));
}

// A viewer that lags at the recording's last event (the window's real time is ahead of the game's clock)
// does not move the clock of what that event sets going: only once the game waits for input again does the
// window's real time count.
TEST(ReplayBackend, KeepsTheRecordingsClockAfterItsLastEventUntilTheNextWait) {
  Scripted shown;
  shown.calls.resize(8, Scripted::Call{20'000'000, {}});  // the window's real time: far ahead
  session::ReplayBackend replay(shown, InputScript({key_at(1000, 0, 'j')}), platform::TimeOfDay{});
  platform::Machine m(&replay);
  replay.attach(m);
  m.advance(1000);
  EXPECT_EQ(m.keys.read(), 'j');
  EXPECT_EQ(m.now(), 1000);
  m.advance(500);
  m.pump();
  EXPECT_EQ(m.now(), 1500) << "the farewell and the end come at the recording's times";
  EXPECT_EQ(replay.wait_for_input(m, m.now()), 20'000'000) << "a wait for input takes the window's time";
  EXPECT_EQ(replay.run_until(m, 1600), 20'000'000);
}

}  // namespace
