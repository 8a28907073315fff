// Finding the directory of the data files when the command line names none.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Every file the game reads from its data directory: the palette, the three packed pictures, the result
// pictures, the description and the two stroked fonts.
const std::vector<std::string>& data_file_names();

// Whether `dir` holds at least one of the data files. Such a directory is the data directory: the game then
// reads each file from it as it reads it from a directory named with --data, and a file missing there is
// reported by the loader that wanted it.
bool holds_any_data_file(const std::filesystem::path& dir);

// The data files that hold words, which a language other than the game's own has files of its own for:
// the three packed pictures, the result pictures and the description.
const std::vector<std::string>& language_file_names();

// A language's own data files in the folder `code` of the data directory (DIR/en): those found there, by
// name, and those missing, for which the game's own file stands in.
struct LanguageFiles {
  std::map<std::string, std::filesystem::path, std::less<>> found;
  std::vector<std::string> missing;
};
LanguageFiles find_language_files(const std::filesystem::path& data_dir, std::string_view code);

// The one line for standard error that names the language's missing files; empty when none is missing.
std::string missing_language_files_line(const std::filesystem::path& data_dir, std::string_view code,
                                        const LanguageFiles& files);

struct DataSearch {
  std::filesystem::path current_dir;
  std::filesystem::path
      program_dir;  // the directory of the executable, symbolic links resolved; empty when unknown
  std::function<std::optional<std::string>(const char*)> getenv;
  std::filesystem::path installed_dir;  // the directory compiled into the program
};

// The places to look, in order and each once: the current directory, <program dir>/data (the build tree),
// <program dir>/../share/amoba (an installed tree, wherever its prefix is), each XDG data directory
// ($XDG_DATA_HOME or ~/.local/share, then each of $XDG_DATA_DIRS or /usr/local/share:/usr/share) with
// "/amoba", and the installed directory.
std::vector<std::filesystem::path> data_dir_candidates(const DataSearch& search);

// The first candidate that holds any of the data files.
std::optional<std::filesystem::path> find_data_dir(const DataSearch& search);

}  // namespace host
