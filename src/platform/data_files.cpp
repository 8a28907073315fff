/*
 * Each function hands its arguments to the `files` member of the object that machine() returns and
 * passes the result back unchanged, adding no checks or state.
 */
#include "platform/data_files.h"

#include "platform/machine.h"

namespace platform {

host::Opened open_file(const std::string& path) {
  return machine().files.open(path);
}

host::Read read_file(int handle, std::span<std::uint8_t> buffer) {
  return machine().files.read(handle, buffer);
}

std::int64_t file_position(int handle) {
  return machine().files.position(handle);
}

std::int64_t file_size(int handle) {
  return machine().files.size(handle);
}

int close_file(int handle) {
  return machine().files.close(handle);
}

}  // namespace platform
