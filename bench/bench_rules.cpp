// The rules' costs in real CPU time: scoring the seven columns, one win test, and one whole computer move
// with its drop (the drop's delays are virtual on the headless clock).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>

#include "backends/headless/headless_backend.h"
#include "opponent/computer_move.h"
#include "opponent/evaluation.h"
#include "platform/machine.h"
#include "rules/board.h"
#include "rules/state.h"
#include "rules/win.h"

namespace {

// A position in the middle of a game: rows 5..8 of the board, with pieces of both sides around empty
// landing cells.
void set_up_position(rules::GameState& g) {
  rules::board_reset(g);
  const char* rows[8] = {".......", ".......", ".......", ".......",
                         "..C....", ".PCP...", ".CPC.P.", "PCPPCC."};
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 7; ++c) {
      const char cell = rows[r - 1][c - 1];
      const auto cc = static_cast<std::size_t>(c);
      const auto rr = static_cast<std::size_t>(r);
      if (cell == 'P') g.JATEKOS[cc][rr] = 1;
      if (cell == 'C') g.GEP[cc][rr] = 1;
      if (cell != '.' && g.LEGFELSO[cc] == rules::HOSSZ) g.LEGFELSO[cc] = static_cast<std::int8_t>(r - 1);
    }
  }
}

platform::Image solid_image(std::uint8_t colour) {
  platform::Image image(4 + 18 * 19, colour);
  image[0] = 17;  // width - 1, low byte first
  image[1] = 0;
  image[2] = 18;  // height - 1
  image[3] = 0;
  return image;
}

void BM_EvaluateSevenColumns(benchmark::State& state) {
  rules::GameState g;
  set_up_position(g);
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.GEP);
    benchmark::DoNotOptimize(opponent::evaluate_columns(g));
  }
}
BENCHMARK(BM_EvaluateSevenColumns);

void BM_WinTest(benchmark::State& state) {
  rules::GameState g;
  set_up_position(g);
  g.JATLEPETT = 3;  // the top piece of column 3
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.JATEKOS);
    benchmark::DoNotOptimize(rules::VIZSGALJATVGA(g));
  }
}
BENCHMARK(BM_WinTest);

void BM_ComputerMoveWithDrop(benchmark::State& state) {
  backends::headless::HeadlessBackend backend({}, platform::TimeOfDay{12, 0, 0, 0});
  // The moves run on in virtual time with no script at all; that is no stall here.
  backend.script().run_on_limit = std::numeric_limits<platform::Micros>::max();
  platform::Machine machine(&backend);
  platform::Image p = solid_image(1);
  platform::Image n = solid_image(2);
  platform::Image m = solid_image(3);
  rules::GameState g;
  set_up_position(g);
  const rules::TABLA gep = g.GEP;
  const rules::TABLA jatekos = g.JATEKOS;
  const auto legfelso = g.LEGFELSO;
  g.P = &p;
  g.N = &n;
  g.M = &m;
  for (auto _ : state) {
    g.GEP = gep;
    g.JATEKOS = jatekos;
    g.LEGFELSO = legfelso;
    opponent::GEPLEPVGA(g);
    benchmark::DoNotOptimize(g.GEPLEPETT);
  }
  // The move must really have dropped and drawn a piece.
  if (g.LEGFELSO == legfelso || machine.screen.generation == 0) state.SkipWithError("no drop");
}
BENCHMARK(BM_ComputerMoveWithDrop);

}  // namespace
