#include "platform/machine.h"

#include <stdexcept>

#include "host/exit.h"

namespace platform {
namespace {

// A polling loop that has seen nothing new this many times in a row is waiting for the user.
constexpr int kIdlePolls = 16;

// The machine of the run, set while one exists: the platform operations keep the old platform's calls
// without a machine argument.
Machine* g_current = nullptr;

}  // namespace

Machine& machine() {
  if (g_current == nullptr) throw std::logic_error("a platform operation was called with no machine running");
  return *g_current;
}

Machine::Machine(Backend* backend) : backend_(backend) {
  if (g_current != nullptr) throw std::logic_error("a second machine was started while one runs");
  g_current = this;
  if (backend_ != nullptr) mouse.present = backend_->has_mouse();
}

Machine::~Machine() {
  g_current = nullptr;
}

void Machine::check_quit() {
  // The quit request unwinds the game once; the shutdown that follows runs to its end.
  if (quit_requested_ && !quit_thrown_) {
    quit_thrown_ = true;
    throw host::QuitRequest{};
  }
}

void Machine::returned(Micros requested, bool waited) {
  if (input_observer != nullptr) {
    // A delay that the clock overran, and a wait that came back without input (a real-time backend's wait
    // ends for a frame or the sound too): a replay's clock, which goes on to the next event at once, takes
    // the same way, so that every event comes at the same look at the clock.
    if (waited ? delivered_.empty() : now_ > requested) {
      input_observer->clock_jump(requested, calls_at(requested), now_);
    }
    for (const InputEvent& ev : delivered_) input_observer->input(now_, calls_at(now_), ev);
    delivered_.clear();
  }
  if (now_ == counted_at_) {
    ++calls_counted_;
  } else {
    counted_at_ = now_;
    calls_counted_ = 1;
  }
}

void Machine::advance(Micros dt) {
  now_ += dt;
  if (backend_ != nullptr) {
    const Micros requested = now_;
    now_ = backend_->run_until(*this, now_);
    returned(requested, false);
  }
  activity_ = true;
  check_quit();
}

void Machine::pump() {
  if (backend_ != nullptr) {
    const Micros requested = now_;
    now_ = backend_->run_until(*this, now_);
    returned(requested, false);
  }
  check_quit();
}

void Machine::idle_poll() {
  if (activity_) {
    activity_ = false;
    idle_polls_ = 0;
    return;
  }
  if (++idle_polls_ < kIdlePolls) return;
  idle_polls_ = 0;
  if (backend_ != nullptr) {
    // A wait goes on until input comes: a replay's clock goes on to the next event by itself. What the
    // trace has gathered goes out first, so that it is whole up to the wait.
    flush_trace();
    const Micros requested = now_;
    now_ = backend_->wait_for_input(*this, now_);
    returned(requested, true);
  }
  check_quit();
}

void Machine::deliver(const InputEvent& given) {
  std::optional<InputEvent> filtered;
  if (input_filter != nullptr) {
    filtered = input_filter->filter(given);
    if (!filtered) return;
  }
  const InputEvent& ev = filtered ? *filtered : given;
  activity_ = true;
  if (input_observer != nullptr) delivered_.push_back(ev);
  switch (ev.kind) {
    case InputEvent::Kind::key:
      keys.push(ev.key);
      break;
    case InputEvent::Kind::mouse_move:
      mouse.set_finger(ev.finger);
      mouse.move_to(ev.x, ev.y);
      break;
    case InputEvent::Kind::button_down:
      mouse.set_finger(ev.finger);
      mouse.press(ev.button);
      break;
    case InputEvent::Kind::button_up:
      mouse.set_finger(ev.finger);
      mouse.release(ev.button);
      break;
    case InputEvent::Kind::quit:
      quit_requested_ = true;
      break;
  }
}

}  // namespace platform
