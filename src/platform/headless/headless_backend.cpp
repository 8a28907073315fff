#include "platform/headless/headless_backend.h"

#include "platform/cp437.h"
#include "platform/exit.h"
#include "platform/machine.h"

namespace platform::headless {

TimeOfDay add_time(const TimeOfDay& start, Micros elapsed) {
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 100;
  const std::int64_t begin =
      ((std::int64_t{start.hours} * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  const std::int64_t t = (begin + elapsed / 10000) % kDay;
  return TimeOfDay{static_cast<int>(t / 360000), static_cast<int>(t / 6000 % 60),
                   static_cast<int>(t / 100 % 60), static_cast<int>(t % 100)};
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptEvent> script, TimeOfDay start)
    : script_(std::move(script)), start_(start) {}

void HeadlessBackend::add(ScriptEvent ev) {
  script_.push_back(std::move(ev));
}

Status HeadlessBackend::probe_display() {
  if (display_available) return std::nullopt;
  return failure(no_display_reason);
}

Status HeadlessBackend::enter_graphics(Machine& /*m*/) {
  if (!display_available) return failure("no display");
  in_graphics = true;
  return std::nullopt;
}

void HeadlessBackend::fire(Machine& m, const ScriptEvent& ev) {
  if (ev.kind == ScriptEvent::Kind::snap) {
    if (on_snap) on_snap(ev.name, m);
    return;
  }
  m.deliver(ev.input);
}

Micros HeadlessBackend::run_until(Machine& m, Micros now) {
  if (now != spin_at_) {
    spin_at_ = now;
    spin_count_ = 0;
  } else if (++spin_count_ >= kSpinLimit) {
    spin_count_ = 0;
    return wait_for_input(m, now);
  }
  while (next_ < script_.size() && script_[next_].at <= now) fire(m, script_[next_++]);
  if (next_ >= script_.size()) {
    const Micros last = script_.empty() ? 0 : script_.back().at;
    if (now - last > run_on_limit) throw Stall{};
  }
  return now;
}

Micros HeadlessBackend::wait_for_input(Machine& m, Micros now) {
  if (next_ >= script_.size()) throw Stall{};
  const Micros at = std::max(now, script_[next_].at);
  return run_until(m, at);
}

void HeadlessBackend::speaker(Micros at, std::uint32_t divisor) {
  speaker_log.push_back(SpeakerChange{at, divisor});
  if (on_speaker) on_speaker(at, divisor);
}

TimeOfDay HeadlessBackend::time_of_day(Micros now) {
  return add_time(start_, now);
}

void HeadlessBackend::leave_graphics() {
  in_graphics = false;
}

void HeadlessBackend::text_line(int /*column*/, int /*row*/, std::string_view cp437_text) {
  text_lines.emplace_back(cp437_text);
  if (text_out != nullptr) *text_out << cp437::to_utf8(cp437_text) << '\n' << std::flush;
}

void HeadlessBackend::finish(Micros /*now*/, int code) {
  finished_code = code;
}

}  // namespace platform::headless
