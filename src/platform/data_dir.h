// The directory that holds the data files; every fixed file name is opened there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

void set_data_dir(std::filesystem::path dir);
const std::filesystem::path& data_dir();
// The path of a data file by its fixed name.
std::string data_path(std::string_view name);

}  // namespace platform
