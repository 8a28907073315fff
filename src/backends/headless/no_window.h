// The backend of a build without the window backend. There is no display: registering the display driver
// fails with the reason below, and the graphics start-up says so on the text screen, whose lines go to
// standard output.
#pragma once

#include <cstdint>
#include <iostream>
#include <ostream>
#include <string_view>

#include "platform/backend.h"
#include "platform/types.h"

namespace backends::headless {

inline constexpr std::string_view kNoWindowReason = "this build of the program has no window backend";

class NoWindowBackend : public platform::Backend {
 public:
  // The text screen's lines go to `out` in UTF-8.
  explicit NoWindowBackend(std::ostream& out = std::cout) : out_(out) {}

  host::Status probe_display() override;
  host::Status enter_graphics(platform::Machine& m) override;
  // No input ever comes.
  platform::Micros run_until(platform::Machine& m, platform::Micros now) override;
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now) override;
  void speaker(platform::Micros /*at*/, std::uint32_t /*divisor*/) override {}
  void cursor(bool /*visible*/) override {}
  // The clock reads midnight at time 0.
  platform::TimeOfDay time_of_day(platform::Micros now) override;
  void leave_graphics() override {}
  void text_line(int column, int row, std::string_view cp437_text) override;
  int finish(platform::Micros /*now*/, int code) override { return code; }

 private:
  std::ostream& out_;
};

}  // namespace backends::headless
