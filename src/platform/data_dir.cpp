#include "platform/data_dir.h"

namespace platform {
namespace {

std::filesystem::path& dir() {
  static std::filesystem::path d;
  return d;
}

}  // namespace

void set_data_dir(std::filesystem::path d) {
  dir() = std::move(d);
}
const std::filesystem::path& data_dir() {
  return dir();
}

std::string data_path(std::string_view name) {
  if (dir().empty()) return std::string(name);
  return (dir() / std::filesystem::path(name)).string();
}

}  // namespace platform
