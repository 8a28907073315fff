#include "platform/data_dir.h"

#include "platform/machine.h"

namespace platform {

std::string data_path(std::string_view name) {
  const std::filesystem::path& dir = machine().data_dir;
  if (dir.empty()) return std::string(name);
  return (dir / std::filesystem::path(name)).string();
}

}  // namespace platform
