/*
 * Wraps the POSIX file calls so that most failures come back as values in the result. A handle
 * from open_for_reading belongs to the caller, who must close it; read_whole opens, reads and
 * closes by itself.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::files {

Opened open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? Opened{-1, errno} : Opened{fd, 0};
}

Read read_up_to(int handle, std::span<std::uint8_t> buffer) {
  Read r;
  while (r.bytes < buffer.size()) {
    const ssize_t n = ::read(handle, buffer.data() + r.bytes, buffer.size() - r.bytes);
    if (n < 0) {
      // A signal came before any byte was transferred, so the same read is simply tried again.
      if (errno == EINTR) continue;
      r.error = errno;
      return r;
    }
    // At the end of the file read gives 0; without this the loop would never end, as r.bytes would
    // stop growing.
    if (n == 0) break;
    r.bytes += static_cast<std::size_t>(n);
  }
  return r;
}

std::int64_t position(int handle) {
  return ::lseek(handle, 0, SEEK_CUR);
}

std::int64_t size(int handle) {
  struct stat st {};
  return ::fstat(handle, &st) == 0 ? st.st_size : 0;
}

int close(int handle) {
  return ::close(handle) == 0 ? 0 : errno;
}

std::optional<std::string> read_whole(const std::string& path) {
  const Opened f = open_for_reading(path);
  if (f.handle < 0) return std::nullopt;
  std::string bytes;
  std::array<std::uint8_t, 4096> block{};
  for (;;) {
    const Read r = read_up_to(f.handle, block);
    if (r.error != 0 && bytes.empty() && r.bytes == 0) {
      close(f.handle);
      return std::nullopt;
    }
    bytes.append(reinterpret_cast<const char*>(block.data()), r.bytes);
    // read_up_to fills the block unless the file ends, so a short block is the last. A file of
    // exactly 4096 bytes takes a second, empty read.
    if (r.error != 0 || r.bytes < block.size()) break;
  }
  close(f.handle);
  return bytes;
}

std::string error_text(int error) {
  return std::strerror(error);
}

}  // namespace platform::files
