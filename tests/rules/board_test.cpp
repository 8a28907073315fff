// Board reset and the piece drop: state, animation frames on the screen, tones on the speaker's clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/machine.h"
#include "platform/types.h"
#include "rules/board.h"
#include "rules/state.h"
#include "support/rules_fixture.h"

namespace {

using rules::Side;
using rules_test::kComputerColour;
using rules_test::kEmptyColour;
using rules_test::kPlayerColour;
using session::ScriptEvent;

// One step of the fall: the piece's picture, a tone and 50 ms.
constexpr platform::Micros kStep = 50'000 + platform::kSoundCost;

std::uint8_t colour_of(Side side) {
  return side == Side::player ? kPlayerColour : kComputerColour;
}

// Whether the whole 18 x 19 cell at (x, y) shows `colour`.
bool cell_is(int x, int y, std::uint8_t colour) {
  const auto& screen = platform::machine().screen;
  for (int dy = 0; dy < 19; ++dy) {
    for (int dx = 0; dx < 18; ++dx) {
      if (screen.at(x + dx, y + dy) != colour) return false;
    }
  }
  return true;
}

// Pixels drawn outside the column strip x..x+17, y 35..193.
int pixels_outside_column(int x) {
  const auto& screen = platform::machine().screen;
  int n = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int xx = 0; xx < platform::kScreenWidth; ++xx) {
      const bool inside = xx >= x && xx < x + 18 && y >= 35 && y < 194;
      if (!inside && screen.at(xx, y) != 0) ++n;
    }
  }
  return n;
}

using RulesTest = rules_test::RulesTest;

TEST_F(RulesTest, BoardResetEmptiesBothBoardsAndKeepsLastMoveColumns) {
  for (auto& column : g.JATEKOS) column.fill(1);
  for (auto& column : g.GEP) column.fill(1);
  g.LEGFELSO = {0, 0, 3, 0, 5, 0, 1, 2};
  g.JATLEPETT = 5;
  g.GEPLEPETT = 3;

  rules::board_reset(g);

  for (int c = 1; c <= 7; ++c) {
    EXPECT_EQ(g.LEGFELSO[static_cast<std::size_t>(c)], 8) << "column " << c;
    for (int r = 1; r <= 8; ++r) {
      EXPECT_EQ(g.JATEKOS[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], 0);
      EXPECT_EQ(g.GEP[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], 0);
    }
  }
  EXPECT_EQ(g.JATLEPETT, 5);
  EXPECT_EQ(g.GEPLEPETT, 3);
  EXPECT_EQ(g.P, &p_image);
}

struct DropCase {
  int column;
  int x;                   // where the column is drawn
  int landing;             // the column's landing row before the drop
  int final_y;             // where the piece comes to rest
  std::vector<int> tones;  // the tones in Hz, one per step that changes the sound
  Side side;
};

void PrintTo(const DropCase& v, std::ostream* os) {
  *os << "column " << v.column << ", landing row " << v.landing;
}

class PieceDrop : public RulesTest, public ::testing::WithParamInterface<DropCase> {};

// Fills column c below `landing` with pieces of both sides, so that its landing row is `landing`.
void stack_below(rules::GameState& g, int c, int landing) {
  for (int r = landing + 1; r <= 8; ++r) {
    auto& board = r % 2 == 0 ? g.JATEKOS : g.GEP;
    board[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = 1;
  }
  g.LEGFELSO[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(landing);
}

TEST_P(PieceDrop, AnimatesFromRowOneToTheLandingRowAndRecordsThePiece) {
  const DropCase& d = GetParam();
  // A picture of the column halfway through every step of the fall.
  std::vector<ScriptEvent> script;
  for (int i = 1; i <= d.landing; ++i) {
    ScriptEvent snap;
    snap.at = (i - 1) * kStep + 25'000;
    snap.kind = ScriptEvent::Kind::snap;
    snap.name = std::to_string(i);
    script.push_back(snap);
  }
  use_backend(platform::TimeOfDay{}, script);
  std::vector<std::vector<bool>> frames;   // per step: which rows 1..landing show the side's piece
  std::vector<std::vector<bool>> emptied;  // per step: which rows show the empty cell
  observed.on_snap = [&](const std::string&, const platform::Machine&) {
    std::vector<bool> piece, empty;
    for (int r = 1; r <= d.landing; ++r) {
      piece.push_back(cell_is(d.x, 20 * r + 15, colour_of(d.side)));
      empty.push_back(cell_is(d.x, 20 * r + 15, kEmptyColour));
    }
    frames.push_back(piece);
    emptied.push_back(empty);
  };
  stack_below(g, d.column, d.landing);
  const rules::TABLA other_before = d.side == Side::player ? g.GEP : g.JATEKOS;
  const std::int16_t other_last = d.side == Side::player ? g.GEPLEPETT : g.JATLEPETT;

  rules::piece_drop(g, d.column, d.side);

  // Step i shows the piece in row i, the rows above it emptied, the rows below it not yet drawn.
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(d.landing));
  for (int i = 1; i <= d.landing; ++i) {
    for (int r = 1; r <= d.landing; ++r) {
      const auto s = static_cast<std::size_t>(i - 1);
      const auto row = static_cast<std::size_t>(r - 1);
      EXPECT_EQ(frames[s][row], r == i) << "step " << i << ", row " << r;
      EXPECT_EQ(emptied[s][row], r < i) << "step " << i << ", row " << r;
    }
  }
  // At rest: the piece at the landing row, the empty-cell image in every row it passed.
  EXPECT_TRUE(cell_is(d.x, d.final_y, colour_of(d.side)));
  for (int r = 1; r < d.landing; ++r) EXPECT_TRUE(cell_is(d.x, 20 * r + 15, kEmptyColour)) << "row " << r;
  EXPECT_EQ(pixels_outside_column(d.x), 0);

  // The tones, each from the start of its step; the last step asks for 0 Hz and keeps the tone before.
  std::vector<testing_support::SpeakerChange> expected;
  for (std::size_t k = 0; k < d.tones.size(); ++k) {
    expected.push_back({static_cast<platform::Micros>(k) * kStep,
                        platform::kTimerHz / static_cast<std::uint32_t>(d.tones[k])});
  }
  if (!d.tones.empty()) expected.push_back({d.landing * kStep, 0});
  ASSERT_EQ(observed.speaker_log.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(observed.speaker_log[k].at, expected[k].at) << "change " << k;
    EXPECT_EQ(observed.speaker_log[k].divisor, expected[k].divisor) << "change " << k;
  }
  EXPECT_EQ(platform::machine().now(), d.landing * kStep);

  const auto& board = d.side == Side::player ? g.JATEKOS : g.GEP;
  EXPECT_EQ(board[static_cast<std::size_t>(d.column)][static_cast<std::size_t>(d.landing)], 1);
  EXPECT_EQ(d.side == Side::player ? g.GEP : g.JATEKOS, other_before);
  EXPECT_EQ(g.LEGFELSO[static_cast<std::size_t>(d.column)], d.landing - 1);
  for (int c = 1; c <= 7; ++c) {
    if (c != d.column) {
      EXPECT_EQ(g.LEGFELSO[static_cast<std::size_t>(c)], 8);
    }
  }
  EXPECT_EQ(d.side == Side::player ? g.JATLEPETT : g.GEPLEPETT, d.column);
  EXPECT_EQ(d.side == Side::player ? g.GEPLEPETT : g.JATLEPETT, other_last);
}

const std::vector<int> kEightRows = {3500, 3000, 2500, 2000, 1500, 1000, 500};

INSTANTIATE_TEST_SUITE_P(
    Drops, PieceDrop,
    ::testing::Values(DropCase{1, 11, 8, 175, kEightRows, Side::player},
                      DropCase{2, 29, 8, 175, kEightRows, Side::computer},
                      DropCase{3, 47, 8, 175, kEightRows, Side::player},
                      DropCase{4, 65, 8, 175, kEightRows, Side::computer},
                      DropCase{5, 83, 8, 175, kEightRows, Side::player},
                      DropCase{6, 101, 8, 175, kEightRows, Side::computer},
                      DropCase{7, 119, 8, 175, kEightRows, Side::player},
                      DropCase{7, 119, 1, 35, {}, Side::computer},  // only row 1 free: no tone of its own
                      DropCase{1, 11, 2, 55, {500}, Side::player},
                      DropCase{4, 65, 5, 115, {2000, 1500, 1000, 500}, Side::computer}),
    [](const ::testing::TestParamInfo<DropCase>& param_info) {
      const DropCase& d = param_info.param;
      return "Column" + std::to_string(d.column) + "LandingRow" + std::to_string(d.landing) +
             (d.side == Side::player ? "Player" : "Computer");
    });

TEST_F(RulesTest, EachStepOfADropMarksOnlyTheCellsItDraws) {
  // A picture halfway through each of the five steps into row 5 of column 2; what changed since the last.
  std::vector<ScriptEvent> script;
  for (int i = 1; i <= 5; ++i) {
    ScriptEvent snap;
    snap.at = (i - 1) * kStep + 25'000;
    snap.kind = ScriptEvent::Kind::snap;
    snap.name = std::to_string(i);
    script.push_back(snap);
  }
  use_backend(platform::TimeOfDay{}, script);
  std::vector<platform::ScreenRect> changed;
  observed.on_snap = [&](const std::string&, const platform::Machine&) {
    changed.push_back(platform::machine().screen.take_changed());
  };
  stack_below(g, 2, 5);
  platform::machine().screen.take_changed();
  rules::piece_drop(g, 2, Side::player);
  ASSERT_EQ(changed.size(), 5u);
  const int x = layout::column_x(2);
  // The first step draws the piece in row 1; each later one empties the cell above and draws the next.
  EXPECT_EQ(changed[0], (platform::ScreenRect{x, layout::row_y(1), x + 18, layout::row_y(1) + 19}));
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(changed[static_cast<std::size_t>(i - 1)],
              (platform::ScreenRect{x, layout::row_y(i - 1), x + 18, layout::row_y(i) + 19}))
        << "step " << i;
  }
}

TEST_F(RulesTest, DropIntoTheLastFreeRowFillsTheColumn) {
  stack_below(g, 5, 1);
  rules::piece_drop(g, 5, Side::player);
  EXPECT_EQ(g.LEGFELSO[5], 0);
  EXPECT_EQ(g.JATEKOS[5][1], 1);
  EXPECT_TRUE(observed.speaker_log.empty());
}

TEST_F(RulesTest, EightDropsOfBothSidesFillAColumnWithoutOverlap) {
  const Side order[8] = {Side::player, Side::computer, Side::computer, Side::player,
                         Side::player, Side::player,   Side::computer, Side::player};
  for (Side side : order) rules::piece_drop(g, 3, side);
  EXPECT_EQ(g.LEGFELSO[3], 0);
  for (int r = 1; r <= 8; ++r) {
    const Side side = order[8 - r];  // the first piece lies in row 8
    EXPECT_EQ(g.JATEKOS[3][static_cast<std::size_t>(r)], side == Side::player ? 1 : 0) << "row " << r;
    EXPECT_EQ(g.GEP[3][static_cast<std::size_t>(r)], side == Side::computer ? 1 : 0) << "row " << r;
  }
}

// A drop that cannot be made changes nothing: no cell, no landing row, no last-move column, no pixel, no
// sound, no time, no trace.
struct RefusedDrop {
  const char* name;
  int column;
  int full_column;  // a column filled before the drop, 0 for none
};

void PrintTo(const RefusedDrop& v, std::ostream* os) {
  *os << v.name;
}

class RefusedDropTest : public RulesTest, public ::testing::WithParamInterface<RefusedDrop> {};

TEST_P(RefusedDropTest, ChangesNothing) {
  const RefusedDrop& d = GetParam();
  if (d.full_column != 0) stack_below(g, d.full_column, 0);
  g.JATLEPETT = 2;
  g.GEPLEPETT = 6;
  const rules::TABLA player_before = g.JATEKOS;
  const rules::TABLA computer_before = g.GEP;
  const auto landing_before = g.LEGFELSO;
  const auto generation = platform::machine().screen.generation;

  rules::piece_drop(g, d.column, Side::player);
  rules::piece_drop(g, d.column, Side::computer);

  EXPECT_EQ(g.JATEKOS, player_before);
  EXPECT_EQ(g.GEP, computer_before);
  EXPECT_EQ(g.LEGFELSO, landing_before);
  EXPECT_EQ(g.JATLEPETT, 2);
  EXPECT_EQ(g.GEPLEPETT, 6);
  EXPECT_EQ(platform::machine().screen.generation, generation);
  EXPECT_EQ(pixels_outside_column(-100), 0);  // no column there: every pixel of the screen counts
  EXPECT_TRUE(observed.speaker_log.empty());
  EXPECT_EQ(platform::machine().now(), 0);
  EXPECT_TRUE(trace_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDropTest,
                         ::testing::Values(RefusedDrop{"FullColumn", 4, 4},
                                           RefusedDrop{"FullColumnSeven", 7, 7},
                                           RefusedDrop{"ColumnZero", 0, 0}, RefusedDrop{"ColumnEight", 8, 0},
                                           RefusedDrop{"NegativeColumn", -1, 0},
                                           RefusedDrop{"FarColumn", 32767, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The trace names the side whose piece it really is: while the demo has exchanged the boards, the
// computer's slot plays for the player and the player's slot for the computer.
struct TraceCase {
  Side side;
  bool exchanged;
  const char* expected;
};

void PrintTo(const TraceCase& v, std::ostream* os) {
  *os << (v.side == Side::player ? "player slot" : "computer slot") << (v.exchanged ? ", exchanged" : "");
}

class DropTrace : public RulesTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(DropTrace, NamesTheRealSide) {
  g.sides_exchanged = GetParam().exchanged;
  rules::piece_drop(g, 3, GetParam().side);
  const auto lines = trace_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string("{\"t\":400,\"ev\":\"drop\",\"side\":\"") + GetParam().expected +
                              "\",\"col\":3,\"row\":8}");
}

INSTANTIATE_TEST_SUITE_P(Sides, DropTrace,
                         ::testing::Values(TraceCase{Side::player, false, "player"},
                                           TraceCase{Side::computer, false, "computer"},
                                           TraceCase{Side::computer, true, "player"},
                                           TraceCase{Side::player, true, "computer"}),
                         [](const ::testing::TestParamInfo<TraceCase>& param_info) {
                           const TraceCase& c = param_info.param;
                           return std::string(c.side == Side::player ? "PlayerSlot" : "ComputerSlot") +
                                  (c.exchanged ? "Exchanged" : "");
                         });

}  // namespace
