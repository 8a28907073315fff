// Plays games between neighbouring levels of the computer, without a screen: each pair of levels plays
// GAMES games (1000 unless given), the first mover alternating, each game with chance drawn from a
// generator of its own seeded by the game's number, so the figures are the same on every run. Prints each
// pair's score and each level's time per move (median, p99 and the worst; the best level's also from 20
// stones on).
//
// Usage: amoba_levels_match [GAMES] [THREADS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "opponent/levels.h"
#include "platform/random.h"
#include "rules/state.h"
#include "solver/position.h"

namespace {

using opponent::Level;

class SeededDraw : public opponent::Draw {
 public:
  explicit SeededDraw(std::uint32_t seed) { random_.seed = seed; }
  std::uint32_t below(std::uint32_t n) override { return random_.next(n); }

 private:
  platform::Random random_;
};

struct Times {
  std::vector<double> all;        // milliseconds a move
  std::vector<double> from_20;    // moves made with 20 stones or more on the board
};

// One game: 1 when `first` wins, -1 when `second` does, 0 for a draw.
int play(opponent::Opponent& first, opponent::Opponent& second, std::uint32_t seed,
         std::map<Level, Times>& times) {
  rules::TABLA boards[2]{};
  rules::LandingRows landing{};
  for (int c = 1; c <= rules::SZEL; ++c) landing[static_cast<std::size_t>(c)] = rules::HOSSZ;
  SeededDraw draw(seed);
  opponent::Opponent* sides[2] = {&first, &second};
  for (int stones = 0; stones < solver::kCells; ++stones) {
    const int s = stones % 2;
    const auto start = std::chrono::steady_clock::now();
    const int c = opponent::choose_column(*sides[s], boards[s], boards[1 - s], landing, draw);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Times& t = times[sides[s]->level];
    t.all.push_back(ms);
    if (stones >= 20) t.from_20.push_back(ms);
    auto& row = landing[static_cast<std::size_t>(c)];
    if (row == 0) std::abort();  // a level chose a full column
    boards[s][static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] = 1;
    --row;
    if (solver::has_four(opponent::stones_of(boards[s]))) return s == 0 ? 1 : -1;
  }
  return 0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                    : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  const std::pair<Level, Level> pairs[] = {
      {Level::classic, Level::easy}, {Level::strong, Level::classic}, {Level::best, Level::strong}};
  std::map<Level, Times> all_times;
  std::printf("levels: %d games a pair, the first mover alternating, %u threads\n", games, threads);
  for (const auto& [higher, lower] : pairs) {
    std::atomic<int> next{0};
    int won = 0, drawn = 0, lost = 0;
    std::mutex m;
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) {
      pool.emplace_back([&, higher = higher, lower = lower] {
        opponent::Opponent hi(higher), lo(lower);
        std::map<Level, Times> times;
        int w = 0, d = 0, l = 0;
        for (int g; (g = next++) < games;) {
          const auto seed = static_cast<std::uint32_t>(g) * 2654435761u + static_cast<std::uint32_t>(higher) * 97u;
          const bool higher_first = g % 2 == 0;
          const int r = higher_first ? play(hi, lo, seed, times) : -play(lo, hi, seed, times);
          (r > 0 ? w : r < 0 ? l : d)++;
        }
        const std::lock_guard<std::mutex> lock(m);
        won += w;
        drawn += d;
        lost += l;
        for (auto& [level, t] : times) {
          auto& into = all_times[level];
          into.all.insert(into.all.end(), t.all.begin(), t.all.end());
          into.from_20.insert(into.from_20.end(), t.from_20.begin(), t.from_20.end());
        }
      });
    }
    for (auto& t : pool) t.join();
    std::printf("%-8s vs %-8s won %4d  drawn %4d  lost %4d  (won %.1f %%)\n",
                std::string(opponent::level_name(higher)).c_str(), std::string(opponent::level_name(lower)).c_str(),
                won, drawn, lost, 100.0 * won / games);
    std::fflush(stdout);
  }
  std::printf("time a move, ms:    median      p99    worst   (from 20 stones: p99, worst)\n");
  for (const auto& [level, t] : all_times) {
    std::printf("%-8s %6zu moves %8.3f %8.3f %8.3f   (%8.3f %8.3f)\n",
                std::string(opponent::level_name(level)).c_str(), t.all.size(), percentile(t.all, 0.5),
                percentile(t.all, 0.99), percentile(t.all, 1.0), percentile(t.from_20, 0.99),
                percentile(t.from_20, 1.0));
  }
  return 0;
}
