// The rules' costs in real CPU time: scoring the seven columns, one win test, and one whole computer move
// with its drop (the drop's delays are virtual on the headless clock).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>

#include "game/board.h"
#include "game/state.h"
#include "game/win.h"
#include "opponent/computer_move.h"
#include "opponent/evaluation.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace {

// A position in the middle of a game: rows 5..8 of the board, with pieces of both sides around empty
// landing cells.
void set_up_position() {
  game::reset_program_state();
  game::board_reset();
  const char* rows[8] = {".......", ".......", ".......", ".......",
                         "..C....", ".PCP...", ".CPC.P.", "PCPPCC."};
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 7; ++c) {
      const char cell = rows[r - 1][c - 1];
      const auto cc = static_cast<std::size_t>(c);
      const auto rr = static_cast<std::size_t>(r);
      if (cell == 'P') game::JATEKOS[cc][rr] = 1;
      if (cell == 'C') game::GEP[cc][rr] = 1;
      if (cell != '.' && game::LEGFELSO[cc] == game::HOSSZ)
        game::LEGFELSO[cc] = static_cast<std::int8_t>(r - 1);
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
  set_up_position();
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::GEP);
    benchmark::DoNotOptimize(opponent::evaluate_columns());
  }
}
BENCHMARK(BM_EvaluateSevenColumns);

void BM_WinTest(benchmark::State& state) {
  set_up_position();
  game::JATLEPETT = 3;  // the top piece of column 3
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::JATEKOS);
    benchmark::DoNotOptimize(game::VIZSGALJATVGA());
  }
}
BENCHMARK(BM_WinTest);

void BM_ComputerMoveWithDrop(benchmark::State& state) {
  platform::headless::HeadlessBackend backend({}, platform::TimeOfDay{12, 0, 0, 0});
  // The moves run on in virtual time with no script at all; that is no stall here.
  backend.run_on_limit = std::numeric_limits<platform::Micros>::max();
  platform::machine().reset(&backend);
  platform::Image p = solid_image(1);
  platform::Image n = solid_image(2);
  platform::Image m = solid_image(3);
  set_up_position();
  const game::TABLA gep = game::GEP;
  const game::TABLA jatekos = game::JATEKOS;
  const auto legfelso = game::LEGFELSO;
  game::P = &p;
  game::N = &n;
  game::M = &m;
  for (auto _ : state) {
    game::GEP = gep;
    game::JATEKOS = jatekos;
    game::LEGFELSO = legfelso;
    backend.speaker_log.clear();
    opponent::GEPLEPVGA();
    benchmark::DoNotOptimize(game::GEPLEPETT);
  }
  // The move must really have dropped and drawn a piece.
  if (game::LEGFELSO == legfelso || platform::machine().screen.generation == 0)
    state.SkipWithError("no drop");
  platform::machine().reset(nullptr);
  game::reset_program_state();
}
BENCHMARK(BM_ComputerMoveWithDrop);

}  // namespace
