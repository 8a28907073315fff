#include "opponent/computer_move.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/crt.h"
#include "platform/trace.h"
#include "rules/board.h"

namespace opponent {

Choice order_columns(const Scores& scores) {
  Choice choice;
  choice.order = scores;
  for (std::size_t k = 1; k <= rules::SZEL; ++k) choice.columns[k] = static_cast<std::int16_t>(k);
  // Seven passes of exchanges of neighbours, the right one strictly better: equal scores keep their
  // columns in ascending order.
  for (int pass = 0; pass < rules::SZEL; ++pass) {
    for (std::size_t k = 1; k < rules::SZEL; ++k) {
      if (choice.order[k + 1] > choice.order[k]) {
        std::swap(choice.order[k], choice.order[k + 1]);
        std::swap(choice.columns[k], choice.columns[k + 1]);
      }
    }
  }
  choice.count = 1;
  for (std::size_t k = 2; k <= rules::SZEL; ++k) {
    if (choice.order[k] == choice.order[1]) ++choice.count;
  }
  return choice;
}

void GEPLEPVGA(rules::GameState& g) {
  const Scores HOVA = evaluate_columns(g);
  platform::trace("scores", {{"scores", std::vector<int>(HOVA.begin() + 1, HOVA.end())}});

  const Choice choice = order_columns(HOVA);

  // The generator is reseeded from the time of day before every draw, even a draw among one column.
  const std::uint32_t seed = platform::reseed_from_clock();
  platform::trace("reseed", {{"seed", seed}});
  const int k = static_cast<int>(platform::random_int(static_cast<std::uint32_t>(choice.count))) + 1;
  const int c = choice.columns[static_cast<std::size_t>(k)];
  platform::trace("pick", {{"count", choice.count}, {"k", k}, {"col", c}});

  // With every column full the pick names a full column and the drop refuses it: no cell is written, no
  // piece drawn and no landing row changed; the caller goes on to its win and draw tests.
  rules::piece_drop(g, c, rules::Side::computer);
}

}  // namespace opponent
