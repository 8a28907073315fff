// A fresh game state and machine for each test of the rules, with test images for the pieces, a trace, and
// positions written as diagrams.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "platform/trace_writer.h"
#include "rules/board.h"
#include "rules/state.h"
#include "support/recording_observer.h"

namespace rules_test {

// Distinct colours for the three piece images, none of them 0 (the cleared screen).
constexpr std::uint8_t kPlayerColour = 0x21;
constexpr std::uint8_t kComputerColour = 0x42;
constexpr std::uint8_t kEmptyColour = 0x63;

// An 18 x 19 image of one colour in the put-image layout.
inline platform::Image solid_image(std::uint8_t colour) {
  platform::Image image(4 + 18 * 19, colour);
  image[0] = 17;
  image[1] = 0;
  image[2] = 18;
  image[3] = 0;
  return image;
}

// A position as eight rows of seven cells, row 1 (top) first: 'P' the player's piece, 'C' the computer's,
// '.' empty.
using Diagram = std::array<std::string_view, 8>;

struct Position {
  rules::TABLA player{};
  rules::TABLA computer{};
  rules::LandingRows landing_rows{};
};

// Reads a diagram; a piece above an empty cell fails the test that uses it.
inline Position parse(const Diagram& rows) {
  Position p;
  for (int r = 1; r <= 8; ++r) {
    const std::string_view row = rows[static_cast<std::size_t>(r - 1)];
    EXPECT_EQ(row.size(), 7u) << "row " << r;
    for (int c = 1; c <= 7 && c <= static_cast<int>(row.size()); ++c) {
      const char cell = row[static_cast<std::size_t>(c - 1)];
      if (cell == 'P') p.player[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = 1;
      if (cell == 'C') p.computer[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = 1;
    }
  }
  for (int c = 1; c <= 7; ++c) {
    int landing = 0;
    for (int r = 1; r <= 8; ++r) {
      const auto cc = static_cast<std::size_t>(c);
      const auto rr = static_cast<std::size_t>(r);
      if (p.player[cc][rr] == 0 && p.computer[cc][rr] == 0) {
        EXPECT_EQ(landing, r - 1) << "column " << c << ": a piece hangs above the empty row " << r;
        landing = r;
      }
    }
    p.landing_rows[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(landing);
  }
  return p;
}

// The same position with the sides exchanged.
inline Position swapped(Position p) {
  std::swap(p.player, p.computer);
  return p;
}

// Sets every cell that lies off the 7 x 8 board but inside the array (column 0, row 0) to 1: a test that
// skips its bounds check then sees a piece there.
inline void poison_margins(rules::TABLA& board) {
  for (std::size_t r = 0; r <= rules::HOSSZ; ++r) board[0][r] = 1;
  for (std::size_t c = 0; c <= rules::SZEL; ++c) board[c][0] = 1;
}

inline void install(rules::GameState& g, const Position& p) {
  g.JATEKOS = p.player;
  g.GEP = p.computer;
  g.LEGFELSO = p.landing_rows;
}

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_backend(platform::TimeOfDay{});
    rules::board_reset(g);
    g.P = &p_image;
    g.N = &n_image;
    g.M = &m_image;
  }

  void install(const Position& p) { rules_test::install(g, p); }

  // A fresh machine on a headless backend whose clock starts at `start` o'clock, with a trace attached and
  // nothing observed yet.
  void use_backend(platform::TimeOfDay start, std::vector<session::ScriptEvent> script = {}) {
    machine.reset();
    backend.reset();
    observed = testing_support::RecordingObserver();
    backend = std::make_unique<backends::headless::HeadlessBackend>(session::InputScript(std::move(script)),
                                                                    start, &observed);
    machine.emplace(backend.get());
    trace_out.str({});
    machine->trace = &trace;
  }

  std::vector<std::string> trace_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace_out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  rules::GameState g;
  testing_support::RecordingObserver observed;
  std::unique_ptr<backends::headless::HeadlessBackend> backend;
  std::optional<platform::Machine> machine;
  std::ostringstream trace_out;
  platform::Trace trace{trace_out};
  platform::Image p_image = solid_image(kPlayerColour);
  platform::Image n_image = solid_image(kComputerColour);
  platform::Image m_image = solid_image(kEmptyColour);
};

}  // namespace rules_test
