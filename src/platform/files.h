// Files read by handle, as the game's loaders read them: open, read, position, size, close. Errors are the
// system's error numbers (errno).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::files {

struct Opened {
  int handle = -1;  // -1 when the file could not be opened
  int error = 0;    // why not
};
Opened open_for_reading(const std::string& path);

struct Read {
  std::size_t bytes = 0;  // fewer than asked only at the end of the file
  int error = 0;          // nonzero when the read failed; `bytes` were read before it did
};
// Reads until `buffer` is full or the file ends; a read that stops short or is interrupted is continued.
Read read_up_to(int handle, std::span<std::uint8_t> buffer);

// The handle's position in the file, -1 when it has none.
std::int64_t position(int handle);
// The file's length in bytes, 0 when it cannot be told.
std::int64_t size(int handle);
// Closes the handle (it is gone even when an error is reported): 0 or the error.
int close(int handle);

// The whole file; nothing when it cannot be opened or its first read fails (a directory opens but cannot be
// read). A read that fails later ends the bytes there.
std::optional<std::string> read_whole(const std::string& path);

// The system's words for an error number.
std::string error_text(int error);

}  // namespace platform::files
