// Plays games between neighbouring levels of the computer, without a screen: each pair of levels plays
// GAMES games (1000 unless given), the first mover alternating, each game with chance drawn from a
// generator of its own seeded by the game's number, so the figures are the same on every run. Prints each
// pair's score and each level's time per move (median, p99 and the worst; the best level's also from 20
// stones on).
//
// Usage: amoba_levels_match [GAMES] [THREADS] [TIMED]   (the scores of GAMES games a pair on THREADS
// threads, then the times of TIMED games a pair on one thread; 1000, up to 8 and 100 unless given)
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
  std::vector<double> all;      // milliseconds a move
  std::vector<double> from_20;  // moves made with 20 stones or more on the board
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
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

// Plays `games` games of each pair on `threads` threads; the scores are printed when `print_scores`, the
// times of the moves gathered in `all_times`.
void play_pairs(int games, unsigned threads, bool print_scores, std::map<Level, Times>& all_times) {
  const std::pair<Level, Level> pairs[] = {
      {Level::classic, Level::easy}, {Level::strong, Level::classic}, {Level::best, Level::strong}};
  for (const auto& [higher, lower] : pairs) {
    std::atomic<int> next{0};
    int won = 0, drawn = 0, lost = 0, lost_first = 0;
    std::mutex m;
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) {
      pool.emplace_back([&, higher = higher, lower = lower] {
        opponent::Opponent hi(higher), lo(lower);
        std::map<Level, Times> times;
        int w = 0, d = 0, l = 0, lf = 0;
        for (int g; (g = next++) < games;) {
          const auto seed =
              static_cast<std::uint32_t>(g) * 2654435761u + static_cast<std::uint32_t>(higher) * 97u;
          const bool higher_first = g % 2 == 0;
          const int r = higher_first ? play(hi, lo, seed, times) : -play(lo, hi, seed, times);
          (r > 0 ? w : r < 0 ? l : d)++;
          if (r < 0 && higher_first) ++lf;
        }
        const std::lock_guard<std::mutex> lock(m);
        won += w;
        drawn += d;
        lost += l;
        lost_first += lf;
        for (auto& [level, t] : times) {
          auto& into = all_times[level];
          into.all.insert(into.all.end(), t.all.begin(), t.all.end());
          into.from_20.insert(into.from_20.end(), t.from_20.begin(), t.from_20.end());
        }
      });
    }
    for (auto& t : pool) t.join();
    if (!print_scores) continue;
    std::printf("%-8s vs %-8s won %4d  drawn %4d  lost %4d (%d of them moving first)  won %.1f %%\n",
                std::string(opponent::level_name(higher)).c_str(),
                std::string(opponent::level_name(lower)).c_str(), won, drawn, lost, lost_first,
                100.0 * won / games);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                    : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  const int timed = argc > 3 ? std::atoi(argv[3]) : 100;
  std::printf("levels: %d games a pair, the first mover alternating, on %u threads\n", games, threads);
  std::map<Level, Times> loaded;
  play_pairs(games, threads, true, loaded);
  // The times on one thread alone, so that the games beside it do not slow it.
  std::map<Level, Times> times;
  play_pairs(timed, 1, false, times);
  std::printf("time a move on one thread (%d games a pair), ms:\n", timed);
  std::printf("                    median      p99    worst   (from 20 stones: p99, worst)\n");
  for (const auto& [level, t] : times) {
    std::printf("%-8s %6zu moves %8.3f %8.3f %8.3f   (%8.3f %8.3f)\n",
                std::string(opponent::level_name(level)).c_str(), t.all.size(), percentile(t.all, 0.5),
                percentile(t.all, 0.99), percentile(t.all, 1.0), percentile(t.from_20, 0.99),
                percentile(t.from_20, 1.0));
  }
  return 0;
}
