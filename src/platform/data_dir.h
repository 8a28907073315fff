// The directory that holds the data files; every fixed file name is opened there.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The path of a data file by its fixed name: where the machine's data files put it (a language's own file),
// else in the machine's data directory.
std::string data_path(std::string_view name);

}  // namespace platform
