/*
 * Turns a fixed file name into the path to open, preferring a per-file entry, then the data
 * directory, then the bare name.
 */
#include "platform/data_dir.h"

#include "platform/machine.h"

namespace platform {

std::string data_path(std::string_view name) {
  const Machine& m = machine();
  if (const auto found = m.data_files.find(name); found != m.data_files.end()) return found->second.string();
  const std::filesystem::path& dir = m.data_dir;
  if (dir.empty()) return std::string(name);
  return (dir / std::filesystem::path(name)).string();
}

}  // namespace platform
