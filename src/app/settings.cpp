#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>
#include <system_error>

#include "host/files.h"
#include "host/printable.h"
#include "opponent/levels.h"
#include "texts/texts.h"

namespace app {
namespace {

// A settings file larger than this is no settings file.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// The whole text must be one decimal number from low to high, both included. from_chars stops at
// the first character it cannot use, so the end is compared too: "12" gives 12, while "12x", "
// 12", an empty text and a number too big for int give nothing.
std::optional<int> number(const std::string& v, int low, int high) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) return std::nullopt;
  return n;
}

bool one_of(const std::string& v, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return v == w; });
}

// Splits at the first x, and both halves must be numbers from 1 to 16384: "640x480" gives 640 and
// 480, while "640x" fails on its empty half and "1x2x3" on "2x3".
std::optional<std::pair<int, int>> size_of(const std::string& v) {
  const std::size_t x = v.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = number(v.substr(0, x), 1, 16384);
  const auto h = number(v.substr(x + 1), 1, 16384);
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

// Each setting: its name, what its values are (in words, for the file's comments and for a damaged
// file's line), whether a value is one, and its default.
struct Setting {
  const char* name;
  const char* meaning;  // the comment above it in a new file
  const char* values;   // what a value may be
  // A plain function pointer, so the lambdas in the table can capture nothing.
  bool (*valid)(const std::string&);
  // Has to pass valid itself, since it goes into a new file that a later run reads back.
  const char* fallback;
};

const std::array<Setting, 12>& settings_table() {
  static const std::array<Setting, 12> table = {{
      {"controls", "classic: the game as it always was; comfort: the marker follows the pointer, and more",
       "classic or comfort",
       [](const std::string& v) {
         return one_of(v, {"classic", "comfort"});
       },
       "classic"},
      {"players", "1: against the computer; 2: two people on one screen, red and yellow in turn", "1 or 2",
       [](const std::string& v) {
         return one_of(v, {"1", "2"});
       },
       "1"},
      {"fullscreen", "yes: start in desktop fullscreen (the window writes this line when it closes)",
       "yes or no",
       [](const std::string& v) {
         return one_of(v, {"yes", "no"});
       },
       "no"},
      {"scale", "the window N times 320 x 240, 1 to 16; 0: the size below, or the largest that fits",
       "a number 0 to 16", [](const std::string& v) { return number(v, 0, 16).has_value(); }, "0"},
      {"window",
       "the window's size WIDTHxHEIGHT when it last closed, used with scale 0 (written by the window)",
       "WIDTHxHEIGHT, or nothing", [](const std::string& v) { return v.empty() || size_of(v).has_value(); },
       ""},
      {"aspect", "yes: the screen's 4:3 shape; no: square pixels", "yes or no",
       [](const std::string& v) {
         return one_of(v, {"yes", "no"});
       },
       "yes"},
      {"filter", "sharp: whole multiples, then one smooth step; nearest: blocky", "sharp or nearest",
       [](const std::string& v) {
         return one_of(v, {"sharp", "nearest"});
       },
       "sharp"},
      {"volume", "0 silent to 100 full, in even steps of 0.3 dB", "a number 0 to 100",
       [](const std::string& v) { return number(v, 0, 100).has_value(); }, "100"},
      {"mute", "yes: no sound", "yes or no",
       [](const std::string& v) {
         return one_of(v, {"yes", "no"});
       },
       "no"},
      {"speaker", "filtered: like a small PC speaker; raw: the bare square wave", "filtered or raw",
       [](const std::string& v) {
         return one_of(v, {"filtered", "raw"});
       },
       "filtered"},
      {"language", "the language of the game's texts: hu (the game's own) or en", "hu or en",
       [](const std::string& v) { return texts::language_by_code(v).has_value(); }, "hu"},
      {"level", "the computer's play: classic (the game's own), easy, strong or best",
       "easy, classic, strong or best",
       [](const std::string& v) { return opponent::level_by_name(v).has_value(); }, "classic"},
  }};
  return table;
}

// Compares names exactly, case included. The pointer leads into the static table, so it stays good
// after the call; nullptr means there is no such setting.
const Setting* setting_named(const std::string& name) {
  for (const Setting& s : settings_table()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

// Takes spaces, tabs and the carriage return of a CRLF line off both ends; text of nothing else
// becomes empty. In "  yes " first is 2 and last is 4, so 3 characters are kept.
std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string yes_no(bool b) {
  return b ? "yes" : "no";
}

std::string window_value(const backends::common::WindowState& state) {
  if (state.width <= 0 || state.height <= 0) return "";
  return std::to_string(state.width) + "x" + std::to_string(state.height);
}

}  // namespace

std::optional<std::filesystem::path> settings_path(const Getenv& getenv) {
  const auto config = getenv("XDG_CONFIG_HOME");
  if (config && !config->empty() && std::filesystem::path(*config).is_absolute()) {
    return std::filesystem::path(*config) / "amoba" / "settings.conf";
  }
  // A HOME that is no absolute path names no place (as for the data files' search): no settings file.
  const auto home = getenv("HOME");
  if (home && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / ".config" / "amoba" / "settings.conf";
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> settings_path_in_use(const Getenv& getenv) {
  auto path = settings_path(getenv);
  if (!path) return path;
  // A home that is not there (a user without one) is not made: the game then keeps no settings.
  const auto config = getenv("XDG_CONFIG_HOME");
  const bool under_home = !(config && !config->empty() && std::filesystem::path(*config).is_absolute());
  std::error_code ec;
  if (under_home && !std::filesystem::is_directory(*getenv("HOME"), ec)) return std::nullopt;
  return path;
}

namespace {

// The file at `path` read into `s` (present, lines, values); what is wrong with it, if anything.
std::optional<std::string> read_into(const std::filesystem::path& path, Settings& s) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return std::nullopt;
  s.present = true;
  if (!std::filesystem::is_regular_file(status)) return "no file";
  if (std::filesystem::file_size(path, ec) > kMaxBytes) return "larger than a settings file can be";
  const std::optional<std::string> text = host::read_whole(path.string(), kMaxBytes);
  if (!text) return "cannot be read";
  std::istringstream in(*text);
  int number_of_line = 0;
  for (std::string line; std::getline(in, line);) {
    ++number_of_line;
    s.lines.push_back(line);
    const std::string t = trimmed(line);
    if (t.empty() || t.front() == '#') continue;
    // What is wrong with the line, if anything.
    std::ostringstream why;
    why << "line " << number_of_line << ": ";
    const std::size_t eq = t.find('=');
    // The words are the file's, whatever it holds: shown escaped.
    if (eq == std::string::npos) {
      why << "'" << host::printable(t) << "' is no NAME = VALUE";
      return why.str();
    }
    const std::string name = trimmed(t.substr(0, eq));
    // No value has a '#': what follows one is a comment ("volume = 40  # quieter").
    const std::string after = t.substr(eq + 1);
    const std::string value = trimmed(after.substr(0, after.find('#')));
    const Setting* setting = setting_named(name);
    if (setting == nullptr) {
      why << "no setting is called '" << host::printable(name) << "'";
      return why.str();
    }
    if (!setting->valid(value)) {
      why << "'" << host::printable(value) << "' is no " << name << " (" << setting->values << ")";
      return why.str();
    }
    if (s.values.contains(name)) {
      why << "'" << name << "' a second time";
      return why.str();
    }
    s.values[name] = value;
  }
  return std::nullopt;
}

}  // namespace

Settings read_settings(const std::filesystem::path& path, std::ostream& err) {
  Settings s;
  s.path = path;
  if (const auto why = read_into(path, s)) {
    err << "amoba: " << host::printable(path.string()) << ": " << *why << "; the settings file is not used\n";
    s.usable = false;
    s.values.clear();
  }
  return s;
}

void apply_settings(const Settings& settings, Options& options) {
  if (!settings.usable) return;
  auto value = [&](const char* name) -> std::optional<std::string> {
    const auto it = settings.values.find(name);
    if (it == settings.values.end() || options.was_given(name)) return std::nullopt;
    return it->second;
  };
  if (const auto v = value("controls")) options.controls = *v;
  if (const auto v = value("players")) options.players = *v == "2" ? 2 : 1;
  // A recording shown with --replay names its own language.
  if (const auto v = value("language"); v && options.replay.empty()) options.language = *v;
  // So does its level.
  if (const auto v = value("level"); v && options.replay.empty()) options.level = *v;
  if (const auto v = value("fullscreen")) options.window.fullscreen = *v == "yes";
  if (const auto v = value("scale")) options.window.scale = number(*v, 0, 16).value_or(0);
  // Scale 0, the file's or the command line's: the size the window had when it last closed.
  if (options.window.scale == 0) {
    if (const auto it = settings.values.find("window"); it != settings.values.end()) {
      if (const auto wh = size_of(it->second)) {
        options.window.width = wh->first;
        options.window.height = wh->second;
      }
    }
  }
  if (const auto v = value("aspect")) options.window.aspect = *v == "yes";
  if (const auto v = value("filter")) {
    options.window.filter =
        *v == "nearest" ? backends::common::Filter::nearest : backends::common::Filter::sharp;
  }
  if (const auto v = value("volume"))
    options.sound.volume = number(*v, 0, 100).value_or(backends::common::kDefaultVolume);
  if (const auto v = value("mute")) options.sound.mute = *v == "yes";
  if (const auto v = value("speaker")) {
    options.sound.model =
        *v == "raw" ? backends::common::SpeakerModel::raw : backends::common::SpeakerModel::filtered;
  }
}

std::string comfort_hint(const std::string& path) {
  return "your settings are kept in " + path +
         "; for controls that follow the mouse (a click drops into the column under the pointer) start with "
         "--controls comfort, or write controls = comfort there";
}

std::string settings_template(const backends::common::WindowState& state) {
  std::string out =
      "# The settings of Dirmegos amoba (the window game): the defaults of the player's options.\n"
      "# Each setting is a line NAME = VALUE; a line that starts with # is a comment. An option on the\n"
      "# command line wins over the line here (amoba --help names them). The window writes its size and\n"
      "# fullscreen state here when it closes; every other line stays as it is. Delete the file to start\n"
      "# again from the defaults.\n";
  for (const Setting& s : settings_table()) {
    std::string value = s.fallback;
    if (std::string(s.name) == "fullscreen") value = yes_no(state.fullscreen);
    if (std::string(s.name) == "window") value = window_value(state);
    out += "\n# " + std::string(s.meaning) + "\n" + s.name + " = " + value + "\n";
  }
  return out;
}

namespace {

// The default of a setting.
std::string fallback_of(const std::string& name) {
  const Setting* s = setting_named(name);
  return s != nullptr ? s->fallback : "";
}

// Where a file written through `path` goes: a link (a dotfile manager's) stays a link, and the file it
// leads to, there or not yet, is written; a chain of links is followed to its end.
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(p, ec)) break;
    const std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

// `text` written into the file `target` by replacing it: a file of this process's own beside it (never one
// that is there, nor a link), with the old file's permissions, flushed to the disk and then renamed into its
// place, so that a run that ends halfway, or another window closing at the same time, leaves a whole file.
// 0, or the error number that stopped it.
int replace_file(const std::filesystem::path& target, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) return ec.value();
  struct stat old {};
  const bool had = ::stat(target.c_str(), &old) == 0;
  const mode_t mode = had ? (old.st_mode & 07777) : 0666;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target.string() + "." + std::to_string(::getpid()) +
           (attempt > 0 ? "-" + std::to_string(attempt) : "") + ".new";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  std::size_t done = 0;
  while (error == 0 && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // The old file's permissions, past the umask.
  if (error == 0 && had && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

bool save_window_state(const Settings& settings, const backends::common::WindowState& state,
                       std::ostream& err) {
  if (!settings.usable || settings.path.empty()) return true;
  const std::string shown = host::printable(settings.path.string());
  const std::filesystem::path target = link_target(settings.path);
  // The lines the game changes: those of the window's state that differ from what the file said when the
  // run began (or from the default, where it said nothing).
  std::map<std::string, std::string> updates;
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"fullscreen", yes_no(state.fullscreen)},
        {"window", window_value(state)}}) {
    const auto before = settings.values.find(name);
    if (value != (before != settings.values.end() ? before->second : fallback_of(name)))
      updates[name] = value;
  }
  // The file as it is now: a player's edit during the run is kept, and only the changed lines are written
  // onto it.
  Settings now;
  now.path = target;
  if (const auto why = read_into(target, now)) {
    err << "amoba: " << shown << ": " << *why << "; the window's state is not written there\n";
    return false;
  }
  std::string text;
  if (!now.present) {
    text = settings_template(state);
  } else {
    // A file the player made read-only is kept as it is.
    if (::access(target.c_str(), W_OK) != 0) return true;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return true;
    if (updates.empty()) return true;
    std::map<std::string, bool> written;
    for (const std::string& line : now.lines) {
      const std::string t = trimmed(line);
      const std::size_t eq = t.find('=');
      if (!t.empty() && t.front() != '#' && eq != std::string::npos) {
        const std::string name = trimmed(t.substr(0, eq));
        if (const auto u = updates.find(name); u != updates.end()) {
          text += name + " = " + u->second + "\n";
          written[name] = true;
          continue;
        }
      }
      text += line;
      text += '\n';
    }
    for (const auto& [name, value] : updates) {
      if (!written[name]) text.append(name).append(" = ").append(value).append("\n");
    }
  }
  if (const int error = replace_file(target, text); error != 0) {
    err << "amoba: cannot write the settings file " << shown << ": " << host::error_text(error) << "\n";
    return false;
  }
  return true;
}

}  // namespace app
