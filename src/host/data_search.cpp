/*
 * Locates the directory with the game's data files and, inside it, a language's own copies of some
 * of them. find_data_dir walks the list from data_dir_candidates and takes the first directory
 * that holds_any_data_file accepts. For a language, find_language_files sorts the expected names
 * into found and missing, and missing_language_files_line turns the missing ones into a message.
 */
#include "host/data_search.h"

#include <algorithm>
#include <system_error>

namespace host {

const std::vector<std::string>& data_file_names() {
  static const std::vector<std::string> files = {"dirmegos.col", "fokep.tom", "menu.tom",    "tabla.tom",
                                                 "nyert.sc",     "ismer.doc", "triplex.fnt", "small.fnt"};
  return files;
}

const std::vector<std::string>& language_file_names() {
  static const std::vector<std::string> files = {"fokep.tom", "menu.tom", "tabla.tom", "nyert.sc",
                                                 "ismer.doc"};
  return files;
}

LanguageFiles find_language_files(const std::filesystem::path& data_dir, std::string_view code) {
  LanguageFiles out;
  const std::filesystem::path dir = data_dir / std::filesystem::path(code);
  for (const std::string& name : language_file_names()) {
    // With an error_code the test does not throw on a path that cannot be examined; the file just
    // counts as missing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / name, ec)) {
      out.found.emplace(name, dir / name);
    } else {
      out.missing.push_back(name);
    }
  }
  return out;
}

std::string missing_language_files_line(const std::filesystem::path& data_dir, std::string_view code,
                                        const LanguageFiles& files) {
  if (files.missing.empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < files.missing.size(); ++i) {
    // Three names come out as "fokep.tom, menu.tom and tabla.tom", two are joined by "and" alone.
    if (i > 0) names += i + 1 == files.missing.size() ? " and " : ", ";
    names += files.missing[i];
  }
  const bool one = files.missing.size() == 1;
  return "amoba: " + (data_dir / std::filesystem::path(code)).string() + " has no " + names +
         ": the Hungarian " + (one ? "one is" : "ones are") + " shown instead\n";
}

bool holds_any_data_file(const std::filesystem::path& dir) {
  // An empty path joined with a name would look in the current directory.
  if (dir.empty()) return false;
  return std::any_of(data_file_names().begin(), data_file_names().end(), [&](const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / name, ec);
  });
}

namespace {

// The path without "." and ".." parts and without a trailing separator, so that one place has one name.
std::filesystem::path plain(const std::filesystem::path& p) {
  std::filesystem::path out = p.lexically_normal();
  // "/a/b/" has no filename after normalising and becomes "/a/b"; the root "/" has no relative
  // part and stays as it is.
  if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
  return out;
}

}  // namespace

// The order is the priority, and a directory reached by two routes keeps its first place.
std::vector<std::filesystem::path> data_dir_candidates(const DataSearch& search) {
  std::vector<std::filesystem::path> out;
  auto add = [&out](const std::filesystem::path& dir) {
    if (dir.empty()) return;
    const std::filesystem::path p = plain(dir);
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  auto env = [&](const char* name) -> std::string {
    if (!search.getenv) return {};
    return search.getenv(name).value_or(std::string());
  };
  add(search.current_dir);
  if (!search.program_dir.empty()) {
    add(search.program_dir / "data");
    // A program in /usr/bin gives /usr/share/amoba here; the default of XDG_DATA_DIRS names the
    // same place again, and add drops the repeat.
    add(search.program_dir.parent_path() / "share" / "amoba");
  }

  // XDG: relative paths in these variables are invalid and ignored.
  const std::string data_home = env("XDG_DATA_HOME");
  if (!data_home.empty() && data_home.front() == '/') {
    add(std::filesystem::path(data_home) / "amoba");
  } else if (const std::string home = env("HOME"); !home.empty() && home.front() == '/') {
    add(std::filesystem::path(home) / ".local/share/amoba");
  }
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::size_t pos = 0;
  // Empty pieces are skipped, so "/a::/b" gives two directories. After the last piece pos is one
  // past the size, which ends the loop.
  while (pos <= dirs.size()) {
    std::size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    const std::string d = dirs.substr(pos, end - pos);
    if (!d.empty() && d.front() == '/') add(std::filesystem::path(d) / "amoba");
    pos = end + 1;
  }
  add(search.installed_dir);
  return out;
}

std::optional<std::filesystem::path> find_data_dir(const DataSearch& search) {
  for (const auto& dir : data_dir_candidates(search)) {
    // One data file is enough: a directory holding a single one wins over a complete one later in
    // the list.
    if (holds_any_data_file(dir)) return dir;
  }
  return std::nullopt;
}

}  // namespace host
