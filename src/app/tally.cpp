/*
 * Counts game results, turns the counts into a small line-based text and back, and keeps that text
 * on disk. TallyKeeper drives the rest: its constructor reads the file and parses it strictly, and
 * each finished game is recorded in memory and then rewrites the whole file, unless the file was
 * refused at the start. The writer and the parser must be changed together, since a line the
 * parser does not know makes the entire text damaged.
 */
#include "app/tally.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

#include "host/files.h"

namespace app {
namespace {

// Only this prefix of the first line is checked on reading, so the explanation tally_text puts
// after it can change without making older files unreadable.
constexpr std::string_view kHeading = "# amoba tally";
constexpr std::size_t kMaxBytes = 64 * 1024;

char letter(game::GameResult r) {
  switch (r) {
    case game::GameResult::player_won:
      return 'W';
    case game::GameResult::computer_won:
      return 'L';
    case game::GameResult::draw:
      break;
  }
  return 'D';
}

// The whole word must be a non-negative int: "12" gives 12, while "12x" (digits not reaching the
// end), "-1", an empty word and a number too large for int give nothing.
std::optional<int> count(std::string_view word) {
  int v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || v < 0 || word.empty()) return std::nullopt;
  return v;
}

// Splits at spaces only, and runs of them count as one; a tab or carriage return stays part of its
// word. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The allowed characters hold no space or line break, so a name stays one word on its line in the
// file.
bool level_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

}  // namespace

// A draw ends the streak just as a loss does. Raising best_streak along with streak keeps streak
// <= best_streak, which parse_tally insists on: from 3 and 3 a win gives 4 and 4, then a draw
// gives 0 and 4.
void Tally::record(const std::string& level, game::GameResult result) {
  TallyCounts& c = levels[level];
  if (result == game::GameResult::player_won) {
    ++c.wins;
    ++streak;
    if (streak > best_streak) best_streak = streak;
  } else {
    ++(result == game::GameResult::draw ? c.draws : c.losses);
    streak = 0;
  }
  last.push_back(letter(result));
  // The oldest letters are at the front, so an eleventh result pushes out the first.
  if (last.size() > kLastResults) last.erase(0, last.size() - kLastResults);
}

std::string tally_text(const Tally& tally) {
  std::string out(kHeading);
  out += ": level NAME WINS DRAWS LOSSES; the streak of wins now and at best; the last results (W, D, L)\n";
  for (const auto& [name, c] : tally.levels) {
    out += "level " + name + " " + std::to_string(c.wins) + " " + std::to_string(c.draws) + " " +
           std::to_string(c.losses) + "\n";
  }
  out += "streak " + std::to_string(tally.streak) + " " + std::to_string(tally.best_streak) + "\n";
  // The dash stands for no results, because parse_tally wants exactly two words on this line.
  out += "last " + (tally.last.empty() ? std::string("-") : tally.last) + "\n";
  return out;
}

std::optional<Tally> parse_tally(std::string_view text, std::string& why) {
  Tally t;
  bool streak_seen = false;
  bool last_seen = false;
  int number = 0;
  if (!text.starts_with(kHeading)) {
    why = "line 1: not a tally";
    return std::nullopt;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // Every line must end in a line break, the last one too, so a truncated text is noticed even
    // when the cut falls inside a number. `number` still counts the lines before this one, hence
    // the + 1.
    if (end == std::string_view::npos) {
      why = "line " + std::to_string(number + 1) + ": cut short";
      return std::nullopt;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    auto fail = [&](const std::string& what) {
      why = "line " + std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    if (number == 1) continue;
    const std::vector<std::string_view> w = words_of(line);
    if (w.empty()) return fail("empty");
    if (w[0] == "level") {
      if (w.size() != 5 || !level_name(w[1])) return fail("not 'level NAME WINS DRAWS LOSSES'");
      const auto a = count(w[2]);
      const auto b = count(w[3]);
      const auto c = count(w[4]);
      if (!a || !b || !c) return fail("a count that is no number");
      if (t.levels.contains(std::string(w[1]))) return fail("the level a second time");
      t.levels[std::string(w[1])] = TallyCounts{*a, *b, *c};
    } else if (w[0] == "streak") {
      const auto now = w.size() == 3 ? count(w[1]) : std::nullopt;
      const auto best = w.size() == 3 ? count(w[2]) : std::nullopt;
      // Words missing or in excess leave both values empty, so this one test covers the shape, the
      // numbers, a repeated line and a streak above its best, such as "streak 5 4".
      if (streak_seen || !now || !best || *now > *best) return fail("not 'streak NOW BEST'");
      t.streak = *now;
      t.best_streak = *best;
      streak_seen = true;
    } else if (w[0] == "last") {
      if (last_seen || w.size() != 2) return fail("not 'last RESULTS'");
      if (w[1] != "-") {
        if (w[1].size() > kLastResults || w[1].find_first_not_of("WDL") != std::string_view::npos)
          return fail("the last results are not up to ten of W, D and L");
        t.last = std::string(w[1]);
      }
      last_seen = true;
    } else {
      return fail("'" + std::string(w[0]) + "' is no line of a tally");
    }
  }
  // Level lines may be absent, as before the first game, but these two lines are required, in
  // whatever order they come.
  if (!streak_seen || !last_seen) {
    why = "the streak or the last results missing";
    return std::nullopt;
  }
  return t;
}

std::string tally_report(const Tally& tally) {
  std::ostringstream out;
  if (tally.levels.empty()) out << "No games against the computer yet.\n";
  for (const auto& [name, c] : tally.levels) {
    out << name << ": " << c.wins << " won, " << c.draws << " drawn, " << c.losses << " lost\n";
  }
  out << "Streak of wins: " << tally.streak << " (best " << tally.best_streak << ")\n";
  out << "Last results (oldest first): " << (tally.last.empty() ? std::string("none") : tally.last) << "\n";
  return out.str();
}

// A relative XDG_DATA_HOME is passed over as if unset, and HOME is tried next.
std::optional<std::filesystem::path> tally_path(const Getenv& getenv) {
  const auto data = getenv("XDG_DATA_HOME");
  if (data && !data->empty() && std::filesystem::path(*data).is_absolute()) {
    return std::filesystem::path(*data) / "amoba" / "tally.txt";
  }
  const auto home = getenv("HOME");
  if (home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "amoba" / "tally.txt";
  return std::nullopt;
}

std::string write_whole_file(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return ec.message();
  // A name of this process's own: a file left by a run that died halfway is never in the way.
  const std::string temp = path.string() + ".new-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  // The error comes in as a value, taken before close and unlink can overwrite errno.
  auto give_up = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return std::string(std::strerror(error));
  };
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`; an interrupted call
    // is repeated, and one that writes nothing is reported as a full disk to avoid looping
    // forever.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return give_up(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (::fsync(fd) != 0) return give_up(errno);
  // give_up is not used from here on, as it would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return std::strerror(error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return std::strerror(error);
  }
  return {};
}

TallyKeeper::TallyKeeper(std::filesystem::path path, std::ostream& err, std::string level)
    : path_(std::move(path)), err_(err), level_(std::move(level)) {
  std::error_code ec;
  // The link itself is examined, not its target, so a link at this path is refused below as no
  // regular file. A missing file leaves an empty tally, and the first finished game creates it.
  const auto status = std::filesystem::symlink_status(path_, ec);
  if (!std::filesystem::exists(status)) return;
  std::string why;
  if (!std::filesystem::is_regular_file(status)) {
    why = "no file";
  } else if (const std::optional<std::string> text = host::read_whole(path_.string(), kMaxBytes + 1); !text) {
    why = "cannot be read";
  } else if (text->size() > kMaxBytes) {
    why = "larger than a tally can be";
  } else if (std::optional<Tally> t = parse_tally(*text, why)) {
    tally_ = std::move(*t);
    return;
  }
  // Reached by every refusal above, with `why` set by the branch taken or by parse_tally;
  // game_ended checks the flag before writing.
  damaged_ = true;
  err_ << "amoba: " << path_.string() << ": damaged (" << why
       << "); the tally is not kept in this run and the file stays as it is\n";
}

void TallyKeeper::game_ended(game::GameResult result) {
  // Recording comes before the damage check, so summary counts this run's games even when nothing
  // is written.
  tally_.record(level_, result);
  if (damaged_) return;
  if (const std::string failed = write_whole_file(path_, tally_text(tally_)); !failed.empty()) {
    err_ << "amoba: cannot write the tally " << path_.string() << ": " << failed << "\n";
  }
}

bool TallyKeeper::summary(Summary& out) const {
  // A lookup with find adds no entry, so a level not yet played reports zeros. The three counts
  // belong to this level, but the streak runs across all levels.
  const auto it = tally_.levels.find(level_);
  const TallyCounts c = it == tally_.levels.end() ? TallyCounts{} : it->second;
  out = Summary{c.wins, c.draws, c.losses, tally_.streak};
  return true;
}

}  // namespace app
