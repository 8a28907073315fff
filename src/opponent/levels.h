// The computer's levels: `classic` is the game's own move (GEPLEPVGA), the others choose their column by
// the functions here, over the game's boards, and draw what they leave to chance through `Draw`.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "rules/state.h"
#include "solver/position.h"
#include "solver/search.h"

namespace opponent {

enum class Level : std::uint8_t { easy, classic, strong, best };

constexpr std::array<Level, 4> kLevels{Level::easy, Level::classic, Level::strong, Level::best};
std::string_view level_name(Level level);
std::optional<Level> level_by_name(std::string_view name);
// "easy, classic, strong, best"
std::string_view level_names();

// Where a level's chance comes from: a number in 0..n-1 (0 when n is 0). The game's is its own random
// generator, reseeded from the clock before each computer move as the classic move reseeds it.
class Draw {
 public:
  virtual ~Draw() = default;
  virtual std::uint32_t below(std::uint32_t n) = 0;
};

// The budgets of the levels, in nodes: the same on every machine. The game plays with these; tests may
// give smaller ones.
struct Budgets {
  int strong_depth = 12;
  std::uint64_t strong_nodes = 200'000;
  std::uint64_t best_nodes = 6'000'000;  // the solver's, for all columns of a move
  // Before the solver has the position, the best level searches deeper than the strong one.
  int best_depth = 20;
  std::uint64_t best_search_nodes = 1'500'000;
  // The best level asks the solver from this many stones on; before, its budget would only run out.
  int best_from_stones = 12;
};
// The easy level's chance, in hundredths, of a column drawn from every open column instead of the classic
// choice.
constexpr std::uint32_t kEasyWeakerChance = 45;

// A side's pieces as the solver's bits.
solver::Bits stones_of(const rules::TABLA& board);
// The position with the side in `to_move` (GEP or JATEKOS) to move, from the game's boards.
solver::Position position_of(const rules::TABLA& to_move, const rules::TABLA& other);

// What a level keeps between moves: the best level's table, allocated once when it is first needed.
struct Opponent {
  explicit Opponent(Level chosen = Level::classic, const Budgets& given = {})
      : level(chosen), budgets(given) {}
  Level level;
  Budgets budgets;
  std::unique_ptr<solver::Table> table;
  std::unique_ptr<solver::SearchTable> search_table;
  solver::Table& solver_table();
  solver::SearchTable& searches_table();
};

// The column (1..7) the level plays for the side whose pieces are `own`, against `rival`, with the landing
// rows; with every column full, column 1 (the drop then refuses it, as the classic move's does). Not for
// the classic level, which is GEPLEPVGA's own.
int choose_column(Opponent& o, const rules::TABLA& own, const rules::TABLA& rival,
                  const rules::LandingRows& landing, Draw& draw);

// The classic level's choice without its drop: the scores, the ordering and the draw among the best.
int classic_column(const rules::TABLA& own, const rules::TABLA& rival, const rules::LandingRows& landing,
                   Draw& draw);

// The computer's move at the program's level: GEPLEPVGA for the classic level; otherwise the generator is
// reseeded from the clock (traced as the classic move traces it), the level chooses, the choice is traced
// (`choice`) and the piece dropped.
void computer_move(rules::GameState& g, Opponent& o);

}  // namespace opponent
