// Properties over many positions reached by random legal play: the win test agrees with a plain count of
// adjacent pieces, and the evaluation stays on the board and in its range.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "opponent/evaluation.h"
#include "rules/state.h"
#include "rules/win.h"
#include "support/rules_fixture.h"

namespace {

using rules::TABLA;
using Landing = std::array<std::int8_t, rules::SZEL + 1>;

// A small generator of its own, so the positions are the same on every machine.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t below(std::uint32_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % n;
  }

 private:
  std::uint32_t state_;
};

bool holds(const TABLA& b, int c, int r) {
  return c >= 1 && c <= 7 && r >= 1 && r <= 8 &&
         b[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] == 1;
}

// The side's adjacent pieces on both sides of (c, r) in each direction; three or more make a line of four.
bool plain_count_wins(const TABLA& b, int c, int r) {
  const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (const auto& d : directions) {
    int n = 0;
    for (int sign : {1, -1}) {
      for (int k = 1; holds(b, c + sign * k * d[0], r + sign * k * d[1]); ++k) ++n;
    }
    if (n >= 3) return true;
  }
  return false;
}

TABLA mirrored(const TABLA& b) {
  TABLA m{};
  for (std::size_t c = 1; c <= 7; ++c) m[c] = b[8 - c];
  return m;
}

struct Tally {
  int positions = 0;
  int wins = 0;
  int full_columns = 0;
};

void check_evaluation(const TABLA& own, const TABLA& rival, const Landing& landing_rows, Tally& tally) {
  // Exactly sized copies on the heap, with the memory around the board set: a read off the board either
  // leaves the copy (the sanitizers stop it) or finds a piece that changes a score.
  auto own_copy = std::make_unique<TABLA>(own);
  auto rival_copy = std::make_unique<TABLA>(rival);
  rules_test::poison_margins(*own_copy);
  rules_test::poison_margins(*rival_copy);
  const opponent::Scores scores = opponent::evaluate_columns(*own_copy, *rival_copy, landing_rows);
  EXPECT_EQ(scores, opponent::evaluate_columns(own, rival, landing_rows));

  Landing mirror_landing{};
  for (std::size_t c = 1; c <= 7; ++c) mirror_landing[c] = landing_rows[8 - c];
  const opponent::Scores mirror = opponent::evaluate_columns(mirrored(own), mirrored(rival), mirror_landing);

  for (std::size_t c = 1; c <= 7; ++c) {
    if (landing_rows[c] == 0) {
      EXPECT_EQ(scores[c], -1000) << "column " << c;
      ++tally.full_columns;
    } else {
      EXPECT_GE(scores[c], -132) << "column " << c;
      EXPECT_LE(scores[c], 1869) << "column " << c;
    }
    // The groups come in mirror pairs: the mirrored board scores each column like its mirror image.
    EXPECT_EQ(mirror[8 - c], scores[c]) << "column " << c;
  }
  ++tally.positions;
}

TEST(LegalPlay, WinTestAndEvaluationOverRandomGames) {
  Tally tally;
  rules::GameState g;
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    Dice dice(seed);
    TABLA boards[2] = {};  // 0: JATEKOS, 1: GEP
    Landing landing_rows{};
    for (std::size_t c = 1; c <= 7; ++c) landing_rows[c] = 8;
    const auto moves = static_cast<int>(dice.below(57));
    std::size_t side = dice.below(2);
    for (int move = 0; move < moves; ++move) {
      check_evaluation(boards[1], boards[0], landing_rows, tally);
      std::vector<int> open;
      for (int c = 1; c <= 7; ++c) {
        if (landing_rows[static_cast<std::size_t>(c)] > 0) open.push_back(c);
      }
      const int c = open[dice.below(static_cast<std::uint32_t>(open.size()))];
      const auto cc = static_cast<std::size_t>(c);
      const int r = landing_rows[cc];
      boards[side][cc][static_cast<std::size_t>(r)] = 1;
      landing_rows[cc] = static_cast<std::int8_t>(r - 1);

      const bool expected = plain_count_wins(boards[side], c, r);
      ASSERT_EQ(rules::completes_line(boards[side], c, r), expected)
          << "seed " << seed << ", move " << move << ", (" << c << ", " << r << ")";
      // The same through the game state, for the side that dropped.
      g.JATEKOS = boards[0];
      g.GEP = boards[1];
      g.LEGFELSO = landing_rows;
      g.JATLEPETT = static_cast<std::int16_t>(c);
      g.GEPLEPETT = static_cast<std::int16_t>(c);
      EXPECT_EQ(side == 0 ? rules::VIZSGALJATVGA(g) : rules::VIZSGALGEPVGA(g), expected);
      if (expected) ++tally.wins;
      side ^= 1;
    }
    check_evaluation(boards[1], boards[0], landing_rows, tally);
  }
  // The games reach wins, full columns and full boards, so the checks above saw all of them.
  EXPECT_GT(tally.wins, 1000);
  EXPECT_GT(tally.full_columns, 10000);
  EXPECT_GT(tally.positions, 50000);
}

}  // namespace
