// Win detection: the lines of four through the newest piece of a side.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "rules/state.h"
#include "rules/win.h"
#include "support/rules_fixture.h"

namespace {

using rules_test::Diagram;
using rules_test::Position;

using RulesTest = rules_test::RulesTest;

// A position, the column of the player's newest piece (the top piece of that column) and whether it wins.
struct WinCase {
  const char* name;
  Diagram diagram;
  int column;
  bool wins;
};

constexpr Diagram kEmpty = {".......", ".......", ".......", ".......",
                            ".......", ".......", ".......", "......."};
constexpr Diagram kBottomRow = {".......", ".......", ".......", ".......",
                                ".......", ".......", ".......", "PPPP..."};
constexpr Diagram kStackOfFour = {".......", ".......", ".......", ".......",
                                  "P......", "P......", "P......", "P......"};
constexpr Diagram kThreeOnOpponent = {".......", ".......", ".......", ".......",
                                      ".......", "P......", "P......", "C......"};
constexpr Diagram kGap = {".......", ".......", ".......", ".......",
                          ".......", ".......", ".......", "PP.PP.."};
constexpr Diagram kOpponentBetween = {".......", ".......", ".......", ".......",
                                      ".......", ".......", ".......", "PPCPP.."};
// Rising from (1, 8) to (4, 5).
constexpr Diagram kRising = {".......", ".......", ".......", ".......",
                             "...P...", "..PC...", ".PCC...", "PCCC..."};
// Falling from (4, 5) to (7, 8).
constexpr Diagram kFalling = {".......", ".......", ".......", ".......",
                              "...P...", "...CP..", "...CCP.", "...CCCP"};
constexpr Diagram kFourBelowTheNewest = {".......", ".......", ".......", ".......",
                                         ".......", ".......", "P......", "PPPP..."};
constexpr Diagram kFive = {".......", ".......", ".......", ".......",
                           ".......", ".......", ".......", "PPPPP.."};
constexpr Diagram kLeftThree = {".......", ".......", ".......", ".......",
                                ".......", ".......", ".......", "PPP...."};
constexpr Diagram kRightThree = {".......", ".......", ".......", ".......",
                                 ".......", ".......", ".......", "....PPP"};
// Column 4 full; the player's (4, 1), (3, 2), (2, 3) rise towards row 0.
constexpr Diagram kTopRow = {"...P...", "..PC...", ".PCP...", ".CPC...",
                             "CPCP...", "PCPC...", "CPCP...", "PCPC..."};
// The player's (3, 8), (2, 7), (1, 6) would fall on into row 9.
constexpr Diagram kBottomFalling = {".......", ".......", ".......", ".......",
                                    ".......", "P......", "CP.....", "CCP...."};
// The player's (3, 8), (4, 7), (5, 6) would rise out of row 9.
constexpr Diagram kBottomRising = {".......", ".......", ".......", ".......",
                                   ".......", "....P..", "...PC..", "..PCC.."};
constexpr Diagram kStackOfThree = {".......", ".......", ".......", ".......",
                                   ".......", "P......", "P......", "P......"};
constexpr Diagram kTopRowLine = {"...PPPP", "...CCCC", "...PPPP", "...CCCC",
                                 "...PPPP", "...CCCC", "...PPPP", "...CCCC"};

void PrintTo(const WinCase& w, std::ostream* os) {
  *os << w.name << " (column " << w.column << ")";
}

const WinCase kWinCases[] = {
    {"RowCompletedAtRightEnd", kBottomRow, 4, true},
    {"RowCompletedAtLeftEnd", kBottomRow, 1, true},
    {"RowCompletedSecondPlace", kBottomRow, 2, true},
    {"RowCompletedThirdPlace", kBottomRow, 3, true},
    {"OntoThreeStacked", kStackOfFour, 1, true},
    {"OntoTwoAboveAnOpponent", kThreeOnOpponent, 1, false},
    {"RowWithGap", kGap, 5, false},
    {"RowWithGapNewestBeforeIt", kGap, 4, false},
    {"RowWithOpponentBetween", kOpponentBetween, 5, false},
    {"RowWithOpponentBetweenLeft", kOpponentBetween, 2, false},
    {"RisingAtLowerLeftEnd", kRising, 1, true},
    {"RisingSecondPlace", kRising, 2, true},
    {"RisingThirdPlace", kRising, 3, true},
    {"RisingAtUpperRightEnd", kRising, 4, true},
    {"FallingAtUpperLeftEnd", kFalling, 4, true},
    {"FallingSecondPlace", kFalling, 5, true},
    {"FallingThirdPlace", kFalling, 6, true},
    {"FallingAtLowerRightEnd", kFalling, 7, true},
    {"FourThatMissTheNewest", kFourBelowTheNewest, 1, false},
    {"RunOfFive", kFive, 3, true},
    {"RunOfFiveAtItsEnd", kFive, 5, true},
    {"ThreeNeverCount", kLeftThree, 3, false},
    {"ThreeInColumnOneReachNoColumnZero", kLeftThree, 1, false},
    {"ThreeInColumnSevenReachNoColumnEight", kRightThree, 7, false},
    {"ThreeEndingInColumnFive", kRightThree, 5, false},
    {"TopRowReachesNoRowZero", kTopRow, 4, false},
    {"BottomRowFallsIntoNoRowNine", kBottomFalling, 3, false},
    {"BottomRowRisesFromNoRowNine", kBottomRising, 3, false},
    {"ThreeStackedReachNoRowNine", kStackOfThree, 1, false},
    {"TopRowLineAtTheRightEdge", kTopRowLine, 7, true},
    {"TopRowLineAtItsLeftEnd", kTopRowLine, 4, true},
    {"EmptyColumn", kEmpty, 4, false},
};

class WinTest : public RulesTest, public ::testing::WithParamInterface<WinCase> {
 protected:
  // Runs the case for the player and, with the sides exchanged, for the computer; `poisoned` sets the
  // off-board margins of both boards.
  void check(bool poisoned) {
    const WinCase& w = GetParam();
    Position p = rules_test::parse(w.diagram);
    if (poisoned) {
      rules_test::poison_margins(p.player);
      rules_test::poison_margins(p.computer);
    }
    ASSERT_TRUE(p.landing_rows[static_cast<std::size_t>(w.column)] == 8 ||
                p.player[static_cast<std::size_t>(w.column)][static_cast<std::size_t>(
                    p.landing_rows[static_cast<std::size_t>(w.column)] + 1)] == 1)
        << "the top piece of the column is not the player's";

    install(p);
    g.JATLEPETT = static_cast<std::int16_t>(w.column);
    g.GEPLEPETT = static_cast<std::int16_t>(w.column == 1 ? 2 : 1);
    EXPECT_EQ(rules::VIZSGALJATVGA(g), w.wins) << "player";
    // Only reads: nothing changed, nothing drawn, played or traced.
    EXPECT_EQ(g.JATEKOS, p.player);
    EXPECT_EQ(g.GEP, p.computer);
    EXPECT_EQ(g.LEGFELSO, p.landing_rows);
    EXPECT_EQ(g.JATLEPETT, w.column);

    install(rules_test::swapped(p));
    g.GEPLEPETT = static_cast<std::int16_t>(w.column);
    EXPECT_EQ(rules::VIZSGALGEPVGA(g), w.wins) << "computer";

    EXPECT_EQ(platform::machine().screen.generation, 0u);
    EXPECT_TRUE(observed.speaker_log.empty());
    EXPECT_TRUE(trace_lines().empty());
  }
};

TEST_P(WinTest, OnTheBoard) {
  check(false);
}

// Whatever the memory around the board holds, a line with a cell off the board never counts.
TEST_P(WinTest, WithPiecesAroundTheBoard) {
  check(true);
}

INSTANTIATE_TEST_SUITE_P(Lines, WinTest, ::testing::ValuesIn(kWinCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every line of four on the board, with the newest piece in each of its four places: the three other
// pieces alone complete it; without any one of them it is not complete. The newest cell itself is never
// read: it stays empty in the board. A column counts only downwards from the newest piece, as the cells
// above it are empty in play.
TEST(CompletesLine, EveryLineOfFourInEveryPlace) {
  const std::array<std::array<int, 2>, 4> directions = {{{1, 0}, {0, 1}, {1, 1}, {1, -1}}};
  int lines = 0;
  for (const auto& d : directions) {
    for (int c = 1; c <= 7; ++c) {
      for (int r = 1; r <= 8; ++r) {
        std::array<std::array<int, 2>, 4> cells{};
        bool on = true;
        for (int k = 0; k < 4; ++k) {
          cells[static_cast<std::size_t>(k)] = {c + k * d[0], r + k * d[1]};
          const auto& cell = cells[static_cast<std::size_t>(k)];
          on = on && cell[0] >= 1 && cell[0] <= 7 && cell[1] >= 1 && cell[1] <= 8;
        }
        if (!on) continue;
        ++lines;
        for (int newest = 0; newest < 4; ++newest) {
          for (int missing = -1; missing < 4; ++missing) {
            if (missing == newest) continue;
            for (bool poisoned : {false, true}) {
              rules::TABLA board{};
              if (poisoned) rules_test::poison_margins(board);
              for (int k = 0; k < 4; ++k) {
                if (k == newest || k == missing) continue;
                const auto& cell = cells[static_cast<std::size_t>(k)];
                board[static_cast<std::size_t>(cell[0])][static_cast<std::size_t>(cell[1])] = 1;
              }
              const auto& n = cells[static_cast<std::size_t>(newest)];
              const bool vertical = d[0] == 0;
              EXPECT_EQ(rules::completes_line(board, n[0], n[1]), missing == -1 && (!vertical || newest == 0))
                  << "line from (" << c << ", " << r << ") direction (" << d[0] << ", " << d[1]
                  << "), newest " << newest << ", missing " << missing << (poisoned ? ", margins set" : "");
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(lines, 107);  // 32 horizontal, 35 vertical, 20 in each diagonal
}

// A cell off the board is never the newest piece, whatever the board holds.
TEST(CompletesLine, OffTheBoardIsNeverAWin) {
  rules::TABLA all{};
  for (auto& column : all) column.fill(1);
  for (const auto& [c, r] : std::vector<std::array<int, 2>>{
           {1, 0}, {4, 0}, {4, 9}, {7, 9}, {0, 4}, {8, 4}, {-1, 5}, {4, -3}, {4, 12}, {100, 100}}) {
    EXPECT_FALSE(rules::completes_line(all, c, r)) << "(" << c << ", " << r << ")";
  }
  EXPECT_TRUE(rules::completes_line(all, 4, 4));
}

// A last-move column outside 1..7 (the computer's before its first move is 0) never wins.
TEST_F(RulesTest, LastMoveColumnOffTheBoardIsNeverAWin) {
  for (auto& column : g.JATEKOS) column.fill(1);
  for (auto& column : g.GEP) column.fill(1);
  g.LEGFELSO = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int c : {0, 8, -1, 32767}) {
    g.JATLEPETT = static_cast<std::int16_t>(c);
    g.GEPLEPETT = static_cast<std::int16_t>(c);
    EXPECT_FALSE(rules::VIZSGALJATVGA(g)) << c;
    EXPECT_FALSE(rules::VIZSGALGEPVGA(g)) << c;
  }
}

// A full board without a line: repeated without a new drop, the tests take the top piece of the column,
// whichever side's it is, and find no line for either side.
TEST_F(RulesTest, FullBoardWithoutALineIsNoWinForEitherSide) {
  const Diagram full = {"PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC",
                        "PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC"};
  install(rules_test::parse(full));
  for (int c = 1; c <= 7; ++c) {
    EXPECT_EQ(g.LEGFELSO[static_cast<std::size_t>(c)], 0);
    g.JATLEPETT = static_cast<std::int16_t>(c);
    g.GEPLEPETT = static_cast<std::int16_t>(c);
    EXPECT_FALSE(rules::VIZSGALJATVGA(g)) << "column " << c;
    EXPECT_FALSE(rules::VIZSGALGEPVGA(g)) << "column " << c;
  }
}

// Repeated later, the test takes the column's top piece to be the side's own, even when it is not.
TEST_F(RulesTest, RepeatedTestTakesTheTopPieceWhoeverDroppedIt) {
  const Diagram d = {".......", ".......", ".......", ".......", ".......", ".......", ".......", "PPPC..."};
  install(rules_test::parse(d));
  g.JATLEPETT = 4;
  EXPECT_TRUE(rules::VIZSGALJATVGA(g));
}

}  // namespace
