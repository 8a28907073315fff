/*
 * Builds an ordered list of directories from the paths and the environment lookup in a DataSearch,
 * then takes the first one in which every required file exists as a regular file. The order is the
 * priority: a complete directory hides the later ones, and an incomplete one is passed over. No
 * file is opened here, so its contents play no part in the choice.
 */
#include "platform/data_search.h"

#include <system_error>

namespace platform {

const std::vector<std::string>& required_data_files() {
  static const std::vector<std::string> files = {"dirmegos.col", "fokep.tom", "menu.tom", "tabla.tom",
                                                 "nyert.sc"};
  return files;
}

bool holds_data_files(const std::filesystem::path& dir) {
  // An empty path joined with a name is the bare name, which would be looked up in the current
  // directory.
  if (dir.empty()) return false;
  for (const auto& name : required_data_files()) {
    // With the error_code overload a path that cannot be examined counts as not held instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / name, ec)) return false;
  }
  return true;
}

std::vector<std::filesystem::path> data_dir_candidates(const DataSearch& search) {
  std::vector<std::filesystem::path> out;
  auto env = [&](const char* name) -> std::string {
    // Calling an empty std::function throws, so without a lookup every variable counts as unset.
    if (!search.getenv) return {};
    return search.getenv(name).value_or(std::string());
  };
  if (!search.current_dir.empty()) out.push_back(search.current_dir);
  if (!search.program_dir.empty()) out.push_back(search.program_dir / "data");

  // XDG: relative paths in these variables are invalid and ignored.
  const std::string data_home = env("XDG_DATA_HOME");
  if (!data_home.empty() && data_home.front() == '/') {
    out.push_back(std::filesystem::path(data_home) / "amoba");
  } else if (const std::string home = env("HOME"); !home.empty() && home.front() == '/') {
    out.push_back(std::filesystem::path(home) / ".local/share/amoba");
  }
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::size_t pos = 0;
  // The empty piece in "/a::/b" is dropped by the test for a leading slash.
  while (pos <= dirs.size()) {
    std::size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    const std::string d = dirs.substr(pos, end - pos);
    if (!d.empty() && d.front() == '/') out.push_back(std::filesystem::path(d) / "amoba");
    pos = end + 1;
  }
  if (!search.installed_dir.empty()) out.push_back(search.installed_dir);
  return out;
}

std::optional<std::filesystem::path> find_data_dir(const DataSearch& search) {
  for (const auto& dir : data_dir_candidates(search)) {
    if (holds_data_files(dir)) return dir;
  }
  return std::nullopt;
}

}  // namespace platform
