// The column evaluation: whole boards scored literally, and single pattern groups at the edges.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "opponent/evaluation.h"
#include "rules/state.h"
#include "support/rules_fixture.h"

namespace {

using rules_test::Diagram;

std::vector<int> scores_of(const opponent::Scores& s) {
  return std::vector<int>(s.begin() + 1, s.end());
}

struct BoardCase {
  const char* name;
  Diagram diagram;
  std::vector<int> scores;  // columns 1..7
};

void PrintTo(const BoardCase& v, std::ostream* os) {
  *os << v.name;
}

const BoardCase kBoardCases[] = {
    {"EmptyBoard",
     {".......", ".......", ".......", ".......", ".......", ".......", ".......", "......."},
     {0, 0, 0, 0, 0, 0, 0}},
    // A piece on each side of the landing cell is no pair: groups 1 and 5 give 1 each.
    {"PiecesOnBothSidesAreNoPair",
     {".......", ".......", ".......", ".......", ".......", ".......", ".......", "..P.P.C"},
     {0, 1, 1, 2, 1, 2, 1}},
    // Column 4 blocks the player's row through group 5: 1 + 3 + 40.
    {"BlockTheRow",
     {".......", ".......", ".......", ".......", ".......", ".......", "CC.....", "PPP...."},
     {2, 2, 5, 44, 0, 0, 0}},
    // Column 1 completes the computer's column through group 9: 1 + 2 + 100; column 5 blocks through group 5.
    {"CompleteTheColumn",
     {".......", ".......", ".......", ".......", ".......", "C......", "C......", "CPPP..."},
     {103, 5, 3, 2, 44, 0, 0}},
    {"CompleteTheRow",
     {".......", ".......", ".......", ".......", ".......", ".......", "PP.....", "CCC...P"},
     {2, 2, 6, 103, 0, 1, 1}},
    // Column 1: 103 from group 8, 1 from group 4, -9 from group 15; column 5 mirrors it.
    {"CompleteButGiveAway",
     {".......", ".......", ".......", ".......", ".......", ".......", ".PPP...", ".CCC..."},
     {95, 2, 3, 2, 95, 0, 0}},
    // A full column scores -1000 whatever lies around it.
    {"FullColumnAmongThreats",
     {"...P...", "...C...", "..PP...", "..CC...", ".PCP...", "CCPC...", "PPCP...", "CCPC..."},
     {}},
    {"FullBoard",
     {"PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC", "PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC"},
     {-1000, -1000, -1000, -1000, -1000, -1000, -1000}},
};

class BoardScores : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardScores, Literal) {
  const BoardCase& b = GetParam();
  const rules_test::Position p = rules_test::parse(b.diagram);
  const auto scores = scores_of(opponent::evaluate_columns(p.computer, p.player, p.landing_rows));
  if (b.scores.empty()) {
    for (int c = 1; c <= 7; ++c) {
      if (p.landing_rows[static_cast<std::size_t>(c)] == 0) {
        EXPECT_EQ(scores[static_cast<std::size_t>(c - 1)], -1000) << "column " << c;
      } else {
        EXPECT_GT(scores[static_cast<std::size_t>(c - 1)], -1000) << "column " << c;
      }
    }
  } else {
    EXPECT_EQ(scores, b.scores);
  }
}

INSTANTIATE_TEST_SUITE_P(Evaluation, BoardScores, ::testing::ValuesIn(kBoardCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The evaluation over the game state reads GEP, JATEKOS and LEGFELSO and writes none of them.
TEST(Evaluation, OverTheGameState) {
  rules::GameState g;
  const rules_test::Position p = rules_test::parse(
      {".......", ".......", ".......", ".......", ".......", "C......", "C......", "CPPP..."});
  rules_test::install(g, p);
  EXPECT_EQ(scores_of(opponent::evaluate_columns(g)), (std::vector<int>{103, 5, 3, 2, 44, 0, 0}));
  EXPECT_EQ(g.GEP, p.computer);
  EXPECT_EQ(g.JATEKOS, p.player);
  EXPECT_EQ(g.LEGFELSO, p.landing_rows);
}

// Single groups on cells set by hand (the boards need not be positions of a game).
struct Cell {
  int c;
  int r;
};

struct GroupCase {
  const char* name;
  int group;
  int c;
  int landing;
  std::vector<Cell> rival;
  std::vector<Cell> own;
  int expected;
};

void PrintTo(const GroupCase& v, std::ostream* os) {
  *os << v.name << " (group " << v.group << ")";
}

const GroupCase kGroupCases[] = {
    // Group 15 around the landing cell (4, 6): the cell above is (4, 5).
    {"GiveAwayPair", 15, 4, 6, {{5, 5}, {6, 5}}, {}, -1},
    {"GiveAwayPairAndThird", 15, 4, 6, {{5, 5}, {6, 5}, {7, 5}}, {}, -9},
    {"GiveAwayPairThirdAndFarEnd", 15, 4, 6, {{5, 5}, {6, 5}, {7, 5}, {3, 5}}, {}, -17},
    {"GiveAwayPairAndFarEnd", 15, 4, 6, {{5, 5}, {6, 5}, {3, 5}}, {}, -9},
    {"GiveAwayFirstAlone", 15, 4, 6, {{5, 5}}, {}, 0},
    {"GiveAwaySecondAlone", 15, 4, 6, {{6, 5}, {7, 5}, {3, 5}}, {}, 0},
    {"GiveAwayReadsOnlyTheOpponent", 15, 4, 6, {}, {{5, 5}, {6, 5}, {7, 5}, {3, 5}}, 0},
    {"SpoilPairThirdNoFarEnd", 21, 4, 6, {}, {{5, 5}, {6, 5}, {7, 5}, {3, 5}}, -5},
    {"SpoilFirstAlone", 24, 4, 6, {}, {{3, 5}}, 0},
    // Group 17's far end is the landing cell's right neighbour, not the cell continuing the diagonal.
    {"UpRightGiveAwayFarEndBesideTheLandingCell", 17, 4, 6, {{5, 4}, {6, 3}, {5, 6}}, {}, -9},
    {"UpRightGiveAwayNotTheDiagonal", 17, 4, 6, {{5, 4}, {6, 3}, {3, 6}}, {}, -1},
    {"UpLeftGiveAwayFarEndBesideTheLandingCell", 20, 4, 6, {{3, 4}, {2, 3}, {3, 6}}, {}, -9},
    {"UpLeftGiveAwayNotTheDiagonal", 20, 4, 6, {{3, 4}, {2, 3}, {5, 6}}, {}, -1},
    // Line groups: the first cell alone counts.
    {"BlockFirstAlone", 1, 4, 6, {{5, 6}}, {}, 1},
    {"BlockPair", 1, 4, 6, {{5, 6}, {6, 6}}, {}, 4},
    {"BlockPairAndFarEnd", 1, 4, 6, {{5, 6}, {6, 6}, {3, 6}}, {}, 44},
    {"BlockFarEndNeedsThePair", 1, 4, 6, {{5, 6}, {7, 6}, {3, 6}}, {}, 1},
    {"BlockAll", 1, 4, 6, {{5, 6}, {6, 6}, {7, 6}, {3, 6}}, {}, 84},
    {"BlockDownHasNoFarEnd", 2, 4, 5, {{4, 6}, {4, 7}, {4, 8}, {4, 4}}, {}, 44},
    {"ExtendFirstAlone", 9, 4, 6, {}, {{4, 7}}, 1},
    {"ExtendDownAll", 9, 4, 5, {}, {{4, 6}, {4, 7}, {4, 8}}, 103},
    {"ExtendAll", 12, 4, 6, {}, {{3, 6}, {2, 6}, {1, 6}, {5, 6}}, 203},
    {"ExtendReadsOnlyItsOwnSide", 12, 4, 6, {{3, 6}, {2, 6}, {1, 6}, {5, 6}}, {}, 0},
    {"NoSuchGroup", 27, 4, 6, {{5, 6}}, {{5, 6}}, 0},
};

class GroupScores : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupScores, Literal) {
  const GroupCase& g = GetParam();
  rules::TABLA rival{};
  rules::TABLA own{};
  for (const Cell& cell : g.rival)
    rival[static_cast<std::size_t>(cell.c)][static_cast<std::size_t>(cell.r)] = 1;
  for (const Cell& cell : g.own) own[static_cast<std::size_t>(cell.c)][static_cast<std::size_t>(cell.r)] = 1;
  EXPECT_EQ(opponent::group_score(g.group, own, rival, g.c, g.landing), g.expected);
}

INSTANTIATE_TEST_SUITE_P(Evaluation, GroupScores, ::testing::ValuesIn(kGroupCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every group with both boards full of pieces, the memory around the board included: what each group
// gives shows which of its cells lie on the board.
struct EdgeCase {
  const char* name;
  int c;
  int landing;
  std::array<int, 26> groups;  // groups 1..26
};

void PrintTo(const EdgeCase& v, std::ostream* os) {
  *os << v.name;
}

const EdgeCase kEdgeCases[] = {
    {"Middle", 4, 5, {84,  44,  84,  84,  84,  84,  84,  203, 103, 203, 203, 203, 203,
                      203, -17, -17, -17, -17, -17, -17, -5,  -5,  -5,  -5,  -5,  -5}},
    // Column 1: nothing to the left; the far ends of the groups that step right lie in column 0, except
    // group 17's, beside the landing cell.
    {"ColumnOne", 1, 5, {44, 44, 44, 44,  0, 0, 0, 103, 103, 103, 103, 0, 0,
                         0,  -9, -9, -17, 0, 0, 0, -5,  -5,  -5,  0,   0, 0}},
    {"ColumnSeven", 7, 5, {0,   44, 0, 0, 44, 44, 44,  0, 103, 0, 0,  103, 103,
                           103, 0,  0, 0, -9, -9, -17, 0, 0,   0, -5, -5,  -5}},
    // Row 8: nothing below.
    {"BottomRow", 4, 8, {84,  0,   0, 44,  84,  0, 44,  203, 0, 0,  103, 203, 0,
                         103, -17, 0, -17, -17, 0, -17, -5,  0, -5, -5,  0,   -5}},
    // Row 1: no cell above on the board; groups 16, 19, 22 and 25 still look at rows 1 to 3.
    {"TopRow", 4, 1, {84, 44, 44, 0, 84, 44, 0, 203, 103, 103, 0, 203, 103,
                      0,  0,  -9, 0, 0,  -9, 0, 0,   -5,  0,   0, -5,  0}},
    {"BottomLeftCorner", 1, 8, {44, 0,  0, 44,  0, 0, 0, 103, 0, 0,  103, 0, 0,
                                0,  -9, 0, -17, 0, 0, 0, -5,  0, -5, 0,   0, 0}},
    {"TopRightCorner", 7, 1, {0, 44, 0, 0, 44, 44, 0, 0, 103, 0, 0, 103, 103,
                              0, 0,  0, 0, 0,  -9, 0, 0, 0,   0, 0, -5,  0}},
};

class EdgeScores : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeScores, EveryGroupOnFullBoards) {
  const EdgeCase& e = GetParam();
  rules::TABLA all{};
  for (auto& column : all) column.fill(1);
  int sum = 0;
  for (int g = 1; g <= opponent::kPatternGroups; ++g) {
    const int expected = e.groups[static_cast<std::size_t>(g - 1)];
    EXPECT_EQ(opponent::group_score(g, all, all, e.c, e.landing), expected) << "group " << g;
    sum += expected;
  }
  // The whole evaluation is the sum of the groups, for every column with that landing row.
  std::array<std::int8_t, rules::SZEL + 1> landing_rows{};
  landing_rows.fill(static_cast<std::int8_t>(e.landing));
  EXPECT_EQ(opponent::evaluate_columns(all, all, landing_rows)[static_cast<std::size_t>(e.c)], sum);
}

INSTANTIATE_TEST_SUITE_P(Evaluation, EdgeScores, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A full column is -1000 whatever lies around it, even on boards full of pieces.
TEST(Evaluation, FullColumnsOnFullBoards) {
  rules::TABLA all{};
  for (auto& column : all) column.fill(1);
  const std::array<std::int8_t, rules::SZEL + 1> landing_rows = {0, 5, 0, 0, 5, 0, 0, 5};
  EXPECT_EQ(scores_of(opponent::evaluate_columns(all, all, landing_rows)),
            (std::vector<int>{538, -1000, -1000, 1737, -1000, -1000, 538}));
}

}  // namespace
