// The settings file of the window game: the defaults of the player's options, kept between runs in
// $XDG_CONFIG_HOME/amoba/settings.conf (~/.config/amoba/settings.conf), a commented text a player may edit.
// An option on the command line wins over it; the window writes its size and fullscreen state there when it
// closes. A file that cannot be read or is damaged is reported in one line and left alone. Headless runs
// never read or write it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "backends/common/window_options.h"

namespace app {

using Getenv = std::function<std::optional<std::string>(const char* name)>;

// $XDG_CONFIG_HOME/amoba/settings.conf when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/amoba/settings.conf when HOME is one; nothing otherwise.
std::optional<std::filesystem::path> settings_path(const Getenv& getenv);
// settings_path, and nothing where it is under a HOME that does not exist (which the game does not make).
std::optional<std::filesystem::path> settings_path_in_use(const Getenv& getenv);

struct Settings {
  std::filesystem::path path;
  bool present = false;  // the file was there
  bool usable = true;    // false: it could not be read or is damaged (said on standard error), and it stays
  std::vector<std::string> lines;             // the file as it was, line by line
  std::map<std::string, std::string> values;  // NAME -> VALUE, each checked
};

// Reads the file; a missing one is no fault. A damaged one (a line that is no "NAME = VALUE", an unknown
// NAME, a bad VALUE, a NAME twice) is reported on `err` in one line naming the file and the line, and none
// of it is used.
Settings read_settings(const std::filesystem::path& path, std::ostream& err);

// The file's values for the player's options the command line did not give.
void apply_settings(const Settings& settings, Options& options);

// Writes the window's state into the file: the `window` and `fullscreen` lines whose values the run changed,
// onto the file as it is now (read again, so that an edit made while the game ran is kept, every other line
// as it stands), or, where there is no file, the whole commented file with the defaults. A link is written
// through (the file it leads to), a file keeps its permissions, and one that is read-only, or was damaged
// when the run began, is not written. The new text goes to a file of the process's own beside it, flushed to
// the disk, which then replaces the old one. False, with one line on `err` (and the system's reason), when
// it cannot be written, or is damaged now.
bool save_window_state(const Settings& settings, const backends::common::WindowState& state,
                       std::ostream& err);

// The file the program writes where there is none: every setting, commented, at its default.
std::string settings_template(const backends::common::WindowState& state);

}  // namespace app
