// The machine's file reads: the calls of host/files.h, served by the machine's cache of the files it has
// read (host/file_cache.h), so that a file read again costs no system call for each read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/files.h"

namespace platform {

host::Opened open_file(const std::string& path);
host::Read read_file(int handle, std::span<std::uint8_t> buffer);
std::int64_t file_position(int handle);
std::int64_t file_size(int handle);
int close_file(int handle);

}  // namespace platform
