// The computer's move: ordering the scores, the draw among the best columns, and the drop.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "opponent/computer_move.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "rules/state.h"
#include "rules/win.h"
#include "support/rules_fixture.h"

namespace {

using rules_test::Diagram;

struct OrderCase {
  const char* name;
  std::vector<int> scores;   // columns 1..7
  std::vector<int> order;    // the scores from best to worst
  std::vector<int> columns;  // the columns that travel with them
  int count;
};

void PrintTo(const OrderCase& v, std::ostream* os) {
  *os << v.name;
}

const OrderCase kOrderCases[] = {
    {"ThreeTiedAtTheTop", {5, 9, 9, 1, 9, 0, -1000}, {9, 9, 9, 5, 1, 0, -1000}, {2, 3, 5, 1, 4, 6, 7}, 3},
    {"AllEqual", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}, 7},
    {"AllFull",
     {-1000, -1000, -1000, -1000, -1000, -1000, -1000},
     {-1000, -1000, -1000, -1000, -1000, -1000, -1000},
     {1, 2, 3, 4, 5, 6, 7},
     7},
    {"Ascending", {-132, -5, 0, 1, 44, 103, 1869}, {1869, 103, 44, 1, 0, -5, -132}, {7, 6, 5, 4, 3, 2, 1}, 1},
    {"BestLast", {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0}, {7, 1, 2, 3, 4, 5, 6}, 1},
    {"OnlyOneWithRoom",
     {-1000, -1000, -1000, -1000, -1000, -3, -1000},
     {-3, -1000, -1000, -1000, -1000, -1000, -1000},
     {6, 1, 2, 3, 4, 5, 7},
     1},
    {"TwoTiedApart", {95, 2, 3, 2, 95, 0, 0}, {95, 95, 3, 2, 2, 0, 0}, {1, 5, 3, 2, 4, 6, 7}, 2},
};

class OrderColumns : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderColumns, BestFirstTiesInColumnOrder) {
  const OrderCase& o = GetParam();
  opponent::Scores scores{};
  for (std::size_t k = 0; k < 7; ++k) scores[k + 1] = static_cast<std::int16_t>(o.scores[k]);
  const opponent::Choice choice = opponent::order_columns(scores);
  EXPECT_EQ(std::vector<int>(choice.order.begin() + 1, choice.order.end()), o.order);
  EXPECT_EQ(std::vector<int>(choice.columns.begin() + 1, choice.columns.end()), o.columns);
  EXPECT_EQ(choice.count, o.count);
}

INSTANTIATE_TEST_SUITE_P(Move, OrderColumns, ::testing::ValuesIn(kOrderCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A time of day at which the reseeded generator's first draw among `count` gives `draw`.
platform::TimeOfDay time_for_draw(std::uint32_t count, std::uint32_t draw) {
  for (int s = 0; s < 60; ++s) {
    for (int h = 0; h < 100; ++h) {
      const platform::TimeOfDay t{14, 30, s, h};
      platform::Random r;
      r.reseed(t);
      if (r.next(count) == draw) return t;
    }
  }
  ADD_FAILURE() << "no time of day gives draw " << draw << " of " << count;
  return {};
}

std::uint32_t seed_at(const platform::TimeOfDay& t) {
  platform::Random r;
  r.reseed(t);
  return r.seed;
}

class ComputerMove : public rules_test::RulesTest {
 protected:
  // A fresh machine whose clock starts at `start`, and the position of `diagram`.
  void start(const platform::TimeOfDay& t, const Diagram& diagram) {
    use_backend(t);
    install(rules_test::parse(diagram));
  }

  std::string expected_head(const std::vector<int>& scores, std::uint32_t seed, int count, int k, int col) {
    std::string s = "{\"t\":0,\"ev\":\"scores\",\"scores\":[";
    for (std::size_t i = 0; i < scores.size(); ++i) {
      if (i != 0) s += ',';
      s += std::to_string(scores[i]);
    }
    s += "]}\n{\"t\":0,\"ev\":\"reseed\",\"seed\":" + std::to_string(seed) + "}\n";
    s += "{\"t\":0,\"ev\":\"pick\",\"count\":" + std::to_string(count) + ",\"k\":" + std::to_string(k) +
         ",\"col\":" + std::to_string(col) + "}";
    return s;
  }

  std::string head_of_trace() const {
    const auto lines = trace_lines();
    std::string s;
    for (std::size_t i = 0; i < 3 && i < lines.size(); ++i) {
      if (i != 0) s += '\n';
      s += lines[i];
    }
    return s;
  }
};

constexpr Diagram kEmpty = {".......", ".......", ".......", ".......",
                            ".......", ".......", ".......", "......."};
constexpr Diagram kTwoTied = {".......", ".......", ".......", ".......",
                              ".......", ".......", ".PPP...", ".CCC..."};
constexpr Diagram kOneBest = {".......", ".......", ".......", ".......",
                              ".......", "C......", "C......", "CPPP..."};
// Every column full but column 6, which has row 1 free.
constexpr Diagram kOneFreeCell = {"PCPCP.P", "PCPCPCP", "CPCPCPC", "CPCPCPC",
                                  "PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC"};
constexpr Diagram kFull = {"PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC",
                           "PCPCPCP", "PCPCPCP", "CPCPCPC", "CPCPCPC"};

// Two columns tied at the top: the draw 0 takes the lower-numbered, the draw 1 the other; either completes
// the computer's row.
TEST_F(ComputerMove, DrawChoosesAmongTiedColumns) {
  for (const auto& [draw, column] : std::vector<std::pair<int, int>>{{0, 1}, {1, 5}}) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    const platform::TimeOfDay t = time_for_draw(2, static_cast<std::uint32_t>(draw));
    start(t, kTwoTied);
    opponent::GEPLEPVGA(g);
    EXPECT_EQ(head_of_trace(), expected_head({95, 2, 3, 2, 95, 0, 0}, seed_at(t), 2, draw + 1, column));
    EXPECT_EQ(trace_lines().back(), "{\"t\":400,\"ev\":\"drop\",\"side\":\"computer\",\"col\":" +
                                        std::to_string(column) + ",\"row\":8}");
    const auto c = static_cast<std::size_t>(column);
    EXPECT_EQ(g.GEP[c][8], 1);
    EXPECT_EQ(g.LEGFELSO[c], 7);
    EXPECT_EQ(g.GEPLEPETT, column);
    EXPECT_TRUE(rules::VIZSGALGEPVGA(g));
  }
}

// On an empty board every column is best: each draw 0..6 takes its column, and the piece falls through all
// eight rows with the falling tones, to rest at y = 175.
TEST_F(ComputerMove, EmptyBoardAnyColumnFallsThroughEightRows) {
  for (int draw = 0; draw < 7; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    const int column = draw + 1;
    const platform::TimeOfDay t = time_for_draw(7, static_cast<std::uint32_t>(draw));
    start(t, kEmpty);
    opponent::GEPLEPVGA(g);
    EXPECT_EQ(head_of_trace(), expected_head({0, 0, 0, 0, 0, 0, 0}, seed_at(t), 7, column, column));
    const int x = 11 + 18 * (column - 1);
    EXPECT_EQ(platform::machine().screen.at(x, 175), rules_test::kComputerColour);
    EXPECT_EQ(platform::machine().screen.at(x + 17, 193), rules_test::kComputerColour);
    EXPECT_EQ(platform::machine().screen.at(x, 155), rules_test::kEmptyColour);
    std::vector<std::uint32_t> divisors;
    for (const auto& change : observed.speaker_log) divisors.push_back(change.divisor);
    EXPECT_EQ(divisors,
              (std::vector<std::uint32_t>{1193181 / 3500, 1193181 / 3000, 1193181 / 2500, 1193181 / 2000,
                                          1193181 / 1500, 1193181 / 1000, 1193181 / 500, 0}));
    EXPECT_EQ(g.GEP[static_cast<std::size_t>(column)][8], 1);
    EXPECT_EQ(g.GEPLEPETT, column);
  }
}

// One column strictly best is chosen at any time of day, and the draw is still made.
TEST_F(ComputerMove, StrictlyBestColumnIsAlwaysChosen) {
  for (const platform::TimeOfDay& t :
       {platform::TimeOfDay{0, 0, 0, 0}, platform::TimeOfDay{12, 34, 56, 78},
        platform::TimeOfDay{23, 59, 59, 99}, platform::TimeOfDay{7, 5, 3, 1}}) {
    start(t, kOneBest);
    opponent::GEPLEPVGA(g);
    EXPECT_EQ(head_of_trace(), expected_head({103, 5, 3, 2, 44, 0, 0}, seed_at(t), 1, 1, 1));
    EXPECT_EQ(platform::machine().rng.seed, seed_at(t) * 134775813u + 1u);
    EXPECT_EQ(g.GEPLEPETT, 1);
    EXPECT_EQ(g.GEP[1][5], 1);
    EXPECT_TRUE(rules::VIZSGALGEPVGA(g));
  }
}

// The only column with room is taken whatever its score; its landing row is 1, so the piece makes one step
// at y = 35 with no tone, and the column is full afterwards.
TEST_F(ComputerMove, OnlyColumnWithRoomIsTaken) {
  start(platform::TimeOfDay{9, 0, 0, 0}, kOneFreeCell);
  opponent::GEPLEPVGA(g);
  const auto lines = trace_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "{\"t\":0,\"ev\":\"pick\",\"count\":1,\"k\":1,\"col\":6}");
  EXPECT_EQ(g.GEP[6][1], 1);
  EXPECT_EQ(g.LEGFELSO[6], 0);
  EXPECT_EQ(platform::machine().screen.at(101, 35), rules_test::kComputerColour);
  EXPECT_TRUE(observed.speaker_log.empty());
  EXPECT_EQ(platform::machine().now(), 50'000 + platform::kSoundCost);
}

// With every column full the move still scores, orders, reseeds and draws, then drops nothing.
TEST_F(ComputerMove, EveryColumnFullChangesNothing) {
  const platform::TimeOfDay t{18, 20, 30, 40};
  start(t, kFull);
  g.GEPLEPETT = 3;
  const rules::TABLA computer_before = g.GEP;
  const rules::TABLA player_before = g.JATEKOS;
  opponent::GEPLEPVGA(g);
  const auto lines = trace_lines();
  ASSERT_EQ(lines.size(), 3u);  // no drop
  platform::Random r;
  r.reseed(t);
  const int k = static_cast<int>(r.next(7)) + 1;
  EXPECT_EQ(head_of_trace(),
            expected_head({-1000, -1000, -1000, -1000, -1000, -1000, -1000}, seed_at(t), 7, k, k));
  EXPECT_EQ(platform::machine().rng.seed, r.seed);
  EXPECT_EQ(g.GEP, computer_before);
  EXPECT_EQ(g.JATEKOS, player_before);
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(g.LEGFELSO[static_cast<std::size_t>(c)], 0);
  EXPECT_EQ(g.GEPLEPETT, 3);
  EXPECT_EQ(platform::machine().screen.generation, 0u);
  EXPECT_TRUE(observed.speaker_log.empty());
  EXPECT_EQ(platform::machine().now(), 0);
}

// In the demo the computer's slot plays the player's side: the move still records GEPLEPETT and draws N,
// and the trace names the player.
TEST_F(ComputerMove, ExchangedSidesAreNamedInTheTrace) {
  start(platform::TimeOfDay{}, kOneBest);
  g.sides_exchanged = true;
  opponent::GEPLEPVGA(g);
  EXPECT_EQ(trace_lines().back(), "{\"t\":250,\"ev\":\"drop\",\"side\":\"player\",\"col\":1,\"row\":5}");
  EXPECT_EQ(g.GEPLEPETT, 1);
  EXPECT_EQ(platform::machine().screen.at(11, 115), rules_test::kComputerColour);
}

}  // namespace
