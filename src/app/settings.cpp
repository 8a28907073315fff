#include "app/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/files.h"
#include "opponent/levels.h"
#include "texts/texts.h"

namespace app {
namespace {

// A settings file larger than this is no settings file.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

std::optional<int> number(const std::string& v, int low, int high) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) return std::nullopt;
  return n;
}

bool one_of(const std::string& v, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return v == w; });
}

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
  bool (*valid)(const std::string&);
  const char* fallback;
};

const std::array<Setting, 11>& settings_table() {
  static const std::array<Setting, 11> table = {{
      {"controls", "classic: the game as it always was; comfort: the marker follows the pointer, and more",
       "classic or comfort",
       [](const std::string& v) {
         return one_of(v, {"classic", "comfort"});
       },
       "classic"},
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

const Setting* setting_named(const std::string& name) {
  for (const Setting& s : settings_table()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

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
  const auto home = getenv("HOME");
  if (home && !home->empty()) return std::filesystem::path(*home) / ".config" / "amoba" / "settings.conf";
  return std::nullopt;
}

Settings read_settings(const std::filesystem::path& path, std::ostream& err) {
  Settings s;
  s.path = path;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return s;
  s.present = true;
  auto refuse = [&](const std::string& why) {
    err << "amoba: " << path.string() << ": " << why << "; the settings file is not used\n";
    s.usable = false;
    s.values.clear();
    return s;
  };
  if (!std::filesystem::is_regular_file(status)) return refuse("no file");
  if (std::filesystem::file_size(path, ec) > kMaxBytes) return refuse("larger than a settings file can be");
  const std::optional<std::string> text = host::read_whole(path.string(), kMaxBytes);
  if (!text) return refuse("cannot be read");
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
    if (eq == std::string::npos) {
      why << "'" << t << "' is no NAME = VALUE";
      return refuse(why.str());
    }
    const std::string name = trimmed(t.substr(0, eq));
    const std::string value = trimmed(t.substr(eq + 1));
    const Setting* setting = setting_named(name);
    if (setting == nullptr) {
      why << "no setting is called '" << name << "'";
      return refuse(why.str());
    }
    if (!setting->valid(value)) {
      why << "'" << value << "' is no " << name << " (" << setting->values << ")";
      return refuse(why.str());
    }
    if (s.values.contains(name)) {
      why << "'" << name << "' a second time";
      return refuse(why.str());
    }
    s.values[name] = value;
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
  // A recording shown with --replay names its own language.
  if (const auto v = value("language"); v && options.replay.empty()) options.language = *v;
  // So does its level.
  if (const auto v = value("level"); v && options.replay.empty()) options.level = *v;
  if (const auto v = value("fullscreen")) options.window.fullscreen = *v == "yes";
  if (const auto v = value("scale")) options.window.scale = number(*v, 0, 16).value_or(0);
  if (options.window.scale == 0 && !options.was_given("scale")) {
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

bool save_window_state(const Settings& settings, const backends::common::WindowState& state,
                       std::ostream& err) {
  if (!settings.usable || settings.path.empty()) return true;
  std::string text;
  if (!settings.present) {
    text = settings_template(state);
  } else {
    const std::map<std::string, std::string> updates = {{"fullscreen", yes_no(state.fullscreen)},
                                                        {"window", window_value(state)}};
    std::map<std::string, bool> written;
    for (const std::string& line : settings.lines) {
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
  std::error_code ec;
  std::filesystem::create_directories(settings.path.parent_path(), ec);
  // Written beside it, then put in its place: a run that ends halfway leaves the old file whole.
  const std::filesystem::path temp = settings.path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      err << "amoba: cannot write the settings file " << settings.path.string() << "\n";
      return false;
    }
  }
  std::filesystem::rename(temp, settings.path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    err << "amoba: cannot write the settings file " << settings.path.string() << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace app
