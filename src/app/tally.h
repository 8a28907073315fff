// The tally of games against the computer, kept between window runs in a file beside the settings
// ($XDG_DATA_HOME/amoba/tally.txt): wins, draws and losses for each level, the current and the best streak
// of wins, and the last ten results. Headless runs never read or write it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "game/results.h"

namespace app {

// The level every game is played at until levels are chosen.
constexpr std::string_view kClassicLevel = "classic";
// At most this many results are kept as the last ones.
constexpr std::size_t kLastResults = 10;

struct TallyCounts {
  int wins = 0;
  int draws = 0;
  int losses = 0;
  friend bool operator==(const TallyCounts&, const TallyCounts&) = default;
};

struct Tally {
  std::map<std::string, TallyCounts> levels;  // by the level's name
  int streak = 0;                             // wins in a row, up to the last game
  int best_streak = 0;
  std::string last;  // the last results, oldest first: W a win, D a draw, L a loss

  void record(const std::string& level, game::GameResult result);
  friend bool operator==(const Tally&, const Tally&) = default;
};

// The file's text, which parse_tally reads back.
std::string tally_text(const Tally& tally);
// The tally a file's text holds; nothing when it is damaged, with what is wrong and on which line in `why`.
std::optional<Tally> parse_tally(std::string_view text, std::string& why);
// The tally in words, for amoba --tally.
std::string tally_report(const Tally& tally);

using Getenv = std::function<std::optional<std::string>(const char*)>;
// $XDG_DATA_HOME/amoba/tally.txt, else ~/.local/share/amoba/tally.txt; nothing without either.
std::optional<std::filesystem::path> tally_path(const Getenv& getenv);

// Writes `text` at `path` whole or not at all: a new file beside it (made exclusively, never through a
// link), synced, then renamed into place. The directory is made when missing. An empty string, or what
// went wrong.
std::string write_whole_file(const std::filesystem::path& path, const std::string& text);

// The tally of a window run: read when the run starts, written after each game. A damaged file is reported
// once, left as it is and never written over; a write that fails is reported, and the tally goes on in
// memory.
class TallyKeeper : public game::ResultObserver {
 public:
  // The games are counted at `level` (its name).
  TallyKeeper(std::filesystem::path path, std::ostream& err, std::string level = std::string(kClassicLevel));
  void game_ended(game::GameResult result) override;
  bool summary(Summary& out) const override;

  bool damaged() const { return damaged_; }
  const Tally& tally() const { return tally_; }

 private:
  std::filesystem::path path_;
  std::ostream& err_;
  Tally tally_;
  bool damaged_ = false;
  std::string level_{kClassicLevel};
};

}  // namespace app
