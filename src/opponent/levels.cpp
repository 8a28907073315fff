/*
 * Chooses the computer's column at the chosen level and drops its piece there. The game's boards
 * become a solver position, from which the level's function returns a column 1..7, or 0 when it
 * has no candidate. Chance comes only through `Draw`, so the number and order of draws decide what
 * a given seed plays. `Opponent` carries the budgets and the tables that the best level reuses
 * from move to move.
 */
#include "opponent/levels.h"

#include <cstddef>
#include <string>
#include <vector>

#include "opponent/computer_move.h"
#include "opponent/evaluation.h"
#include "platform/crt.h"
#include "platform/trace.h"
#include "rules/board.h"

namespace opponent {
namespace {

using rules::HOSSZ;
using rules::SZEL;

// Indexed by the numeric value of `Level`, so the order must follow the enum; level_names()
// repeats the same list as text.
constexpr std::array<std::string_view, 4> kNames{"easy", "classic", "strong", "best"};

// The open columns (1..7), ascending, and of them those that win at once.
struct Open {
  std::array<int, SZEL> column{};
  // Only the first `count` entries of `column` are filled; the rest stay 0.
  int count = 0;
};
Open open_columns(const solver::Position& p) {
  Open o;
  for (int c = 0; c < solver::kColumns; ++c) {
    // The solver numbers columns from 0, the game from 1, hence the + 1.
    if (p.can_play(c)) o.column[static_cast<std::size_t>(o.count++)] = c + 1;
  }
  return o;
}
// Returns the lowest column that wins at once for the side to move, or 0 when there is none.
int winning_column(const solver::Position& p) {
  for (int c = 0; c < solver::kColumns; ++c) {
    if (p.can_play(c) && p.wins_with(c)) return c + 1;
  }
  return 0;
}

// One of the columns whose value is the highest among `allowed`, by one draw among them (ascending).
int draw_among_best(const std::array<std::optional<int>, solver::kColumns>& value,
                    const std::array<bool, solver::kColumns>& allowed, Draw& draw) {
  // Empty rather than 0 at the start, so that a negative value can still be the best.
  std::optional<int> best;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (allowed[i] && value[i] && (!best || *value[i] > *best)) best = value[i];
  }
  // Nothing allowed has a value: 0 is returned and no draw is used up.
  if (!best) return 0;
  std::array<int, solver::kColumns> tied{};
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (allowed[i] && value[i] == best) tied[count++] = static_cast<int>(i) + 1;
  }
  // With values 3, 5, 5 in columns 1..3, `tied` starts 2, 3 and `count` is 2, so a draw of 1 gives
  // column 3.
  return tied[draw.below(count)];
}

int searched_column(const solver::Position& p, const std::array<bool, solver::kColumns>& allowed, int depth,
                    std::uint64_t nodes, Draw& draw, solver::SearchTable* table = nullptr) {
  const solver::Heuristic h = solver::search_columns(p, depth, nodes, table);
  return draw_among_best(h.value, allowed, draw);
}

std::array<bool, solver::kColumns> every_open(const solver::Position& p) {
  std::array<bool, solver::kColumns> a{};
  for (int c = 0; c < solver::kColumns; ++c) a[static_cast<std::size_t>(c)] = p.can_play(c);
  return a;
}

int best_column(Opponent& o, const solver::Position& p, Draw& draw) {
  std::array<bool, solver::kColumns> allowed = every_open(p);
  const Budgets& b = o.budgets;
  if (p.moves() >= b.best_from_stones) {
    const solver::ColumnScores s = solver::solve_columns(p, b.best_nodes, o.solver_table());
    // Stays true when no column is open; the draw below then finds no candidate and returns 0.
    bool all_known = true;
    bool a_win = false;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
      if (!allowed[i]) continue;
      if (!s.score[i]) all_known = false;
      if (s.score[i] && *s.score[i] > 0) a_win = true;
    }
    // Every column known, or a known win: perfect play among the known.
    if (all_known || a_win) {
      std::array<bool, solver::kColumns> known{};
      // Unsettled columns are left out: with scores 4, none and -2 the known win in the first
      // column is played without searching the second.
      for (std::size_t i = 0; i < known.size(); ++i) known[i] = allowed[i] && s.score[i].has_value();
      return draw_among_best(s.score, known, draw);
    }
    // Otherwise the search to a depth, among the columns not known to lose (all of them if every one
    // known is lost).
    std::array<bool, solver::kColumns> hopeful = allowed;
    bool any = false;
    for (std::size_t i = 0; i < hopeful.size(); ++i) {
      // A column without a score stays hopeful; only a known negative score rules it out.
      hopeful[i] = allowed[i] && !(s.score[i] && *s.score[i] < 0);
      any = any || hopeful[i];
    }
    if (any) allowed = hopeful;
  }
  // The search's own values rank the columns here; the solver's scores have only narrowed
  // `allowed`, so the two scales are never compared.
  return searched_column(p, allowed, b.best_depth, b.best_search_nodes, draw, &o.searches_table());
}

int easy_column(const rules::TABLA& own, const rules::TABLA& rival, const rules::LandingRows& landing,
                const solver::Position& p, Draw& draw) {
  // The classic choice, then the chance of another open column; a win at once is always taken.
  const int classic = classic_column(own, rival, landing, draw);
  // Drawn before the win is looked for, so a winning move uses up the same two draws as a classic
  // one.
  const std::uint32_t chance = draw.below(100);
  if (const int win = winning_column(p); win != 0) return win;
  // The chance is 0..99: 0..44 go on to the open columns, 45..99 keep the classic choice. The
  // second draw may still land on the classic column.
  if (chance >= kEasyWeakerChance) return classic;
  const Open o = open_columns(p);
  if (o.count == 0) return classic;
  return o.column[draw.below(static_cast<std::uint32_t>(o.count))];
}

// The machine's generator, as the classic move draws from it.
class GameDraw : public Draw {
 public:
  std::uint32_t below(std::uint32_t n) override { return platform::random_int(n); }
};

}  // namespace

std::string_view level_name(Level level) {
  return kNames[static_cast<std::size_t>(level)];
}

// The name must match exactly, including case; anything else gives nullopt.
std::optional<Level> level_by_name(std::string_view name) {
  for (const Level l : kLevels) {
    if (level_name(l) == name) return l;
  }
  return std::nullopt;
}

std::string_view level_names() {
  return "easy, classic, strong, best";
}

solver::Table& Opponent::solver_table() {
  if (!table) table = std::make_unique<solver::Table>();
  return *table;
}

solver::SearchTable& Opponent::searches_table() {
  if (!search_table) search_table = std::make_unique<solver::SearchTable>();
  return *search_table;
}

solver::Bits stones_of(const rules::TABLA& board) {
  solver::Bits bits = 0;
  for (int c = 1; c <= SZEL; ++c) {
    for (int r = 1; r <= HOSSZ; ++r) {
      if (board[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] == 1) {
        // Game rows count down from the top and solver rows up from the bottom: column 1, row
        // HOSSZ becomes cell (0, 0).
        bits |= solver::cell_bit(c - 1, HOSSZ - r);
      }
    }
  }
  return bits;
}

solver::Position position_of(const rules::TABLA& to_move, const rules::TABLA& other) {
  // If the solver does not accept the two sets of stones, the default position stands in, so
  // callers need no failure path.
  if (const auto p = solver::Position::from_sides(stones_of(to_move), stones_of(other))) return *p;
  return {};
}

int classic_column(const rules::TABLA& own, const rules::TABLA& rival, const rules::LandingRows& landing,
                   Draw& draw) {
  const Choice choice = order_columns(evaluate_columns(own, rival, landing));
  // The ordered columns start at index 1, so a draw of 0..count-1 is moved up by one to reach only
  // the tied best.
  const auto k = static_cast<std::size_t>(draw.below(static_cast<std::uint32_t>(choice.count)) + 1);
  return choice.columns[k];
}

int choose_column(Opponent& o, const rules::TABLA& own, const rules::TABLA& rival,
                  const rules::LandingRows& landing, Draw& draw) {
  const solver::Position p = position_of(own, rival);
  int c = 0;
  switch (o.level) {
    case Level::easy:
      c = easy_column(own, rival, landing, p, draw);
      break;
    case Level::classic:
      c = classic_column(own, rival, landing, draw);
      break;
    case Level::strong:
      c = searched_column(p, every_open(p), o.budgets.strong_depth, o.budgets.strong_nodes, draw);
      break;
    case Level::best:
      c = best_column(o, p, draw);
      break;
  }
  return c == 0 ? 1 : c;
}

void computer_move(rules::GameState& g, Opponent& o) {
  if (o.level == Level::classic) {
    // GEPLEPVGA reseeds, draws, traces and drops by itself; going on from here would drop a second
    // piece.
    GEPLEPVGA(g);
    return;
  }
  // Must come before choose_column, whose draws through GameDraw use this same generator.
  const std::uint32_t seed = platform::reseed_from_clock();
  platform::trace("reseed", {{"seed", seed}});
  GameDraw draw;
  const int c = choose_column(o, g.GEP, g.JATEKOS, g.LEGFELSO, draw);
  platform::trace("choice", {{"level", std::string(level_name(o.level))}, {"col", c}});
  rules::piece_drop(g, c, rules::Side::computer);
}

}  // namespace opponent
