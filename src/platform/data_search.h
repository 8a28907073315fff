// Finding the directory of the data files when the command line names none.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The data files that a data directory must hold to be taken (the description text is optional).
const std::vector<std::string>& required_data_files();

// Whether `dir` holds every required data file.
bool holds_data_files(const std::filesystem::path& dir);

struct DataSearch {
  std::filesystem::path current_dir;
  std::filesystem::path program_dir;  // the directory of the executable; empty when unknown
  std::function<std::optional<std::string>(const char*)> getenv;
  std::filesystem::path installed_dir;  // the directory installed with the program
};

// The places to look, in order: the current directory, <program dir>/data, each XDG data directory
// ($XDG_DATA_HOME or ~/.local/share, then each of $XDG_DATA_DIRS or /usr/local/share:/usr/share) with
// "/amoba", and the installed directory.
std::vector<std::filesystem::path> data_dir_candidates(const DataSearch& search);

// The first candidate that holds the data files.
std::optional<std::filesystem::path> find_data_dir(const DataSearch& search);

}  // namespace platform
