/*
 * Hands out two kinds of handle: numbers of the cache's own, listed in open_ with a pointer to
 * held bytes and a position, and system handles for files it does not hold. Opening compares what
 * stat reports now with the identity stored for the path, then reuses the bytes or reads the file
 * again. The other calls look the handle up in open_ and pass an unlisted one to files.h.
 */
#include "host/file_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// What identifies the file at `path` now, when it is a regular file.
bool identity_of(const struct stat& st, std::uint64_t& device, std::uint64_t& inode, std::int64_t& size,
                 std::int64_t& changed_ns) {
  if (!S_ISREG(st.st_mode)) return false;
  device = static_cast<std::uint64_t>(st.st_dev);
  inode = static_cast<std::uint64_t>(st.st_ino);
  size = st.st_size;
  changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

}  // namespace

Opened FileCache::open(const std::string& path) {
  struct stat st {};
  Identity now;
  const bool regular =
      ::stat(path.c_str(), &st) == 0 && identity_of(st, now.device, now.inode, now.size, now.changed_ns);
  if (regular) {
    if (const auto it = files_.find(path); it != files_.end() && it->second.identity == now) {
      // Map nodes do not move and no entry of files_ is erased, so this pointer stays valid while
      // other files are added.
      open_[next_] = Reading{&it->second, 0};
      return Opened{next_++, 0};
    }
  }
  const Opened real = open_for_reading(path);
  if (real.handle < 0 || !regular || now.size > kLargest) return real;
  // Read whole, then served from the bytes; a file that changes or fails meanwhile is read as before.
  Held held;
  held.identity = now;
  // The extra byte shows growth: a 100-byte file that has become longer fills all 101 and fails
  // the length test below.
  held.bytes.resize(static_cast<std::size_t>(now.size) + 1);
  const Read r = read_up_to(
      real.handle,
      std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(held.bytes.data()), held.bytes.size()));
  struct stat after {};
  Identity then;
  const bool same = ::fstat(real.handle, &after) == 0 &&
                    identity_of(after, then.device, then.inode, then.size, then.changed_ns) && then == now;
  if (r.error != 0 || r.bytes != static_cast<std::size_t>(now.size) || !same) {
    close_file(real.handle);
    // Opened afresh because the read above moved the first handle's position.
    return open_for_reading(path);
  }
  close_file(real.handle);
  held.bytes.resize(r.bytes);
  Held& kept = files_[path] = std::move(held);
  open_[next_] = Reading{&kept, 0};
  return Opened{next_++, 0};
}

Read FileCache::read(int handle, std::span<std::uint8_t> buffer) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return read_up_to(handle, buffer);
  Reading& r = it->second;
  const auto total = static_cast<std::int64_t>(r.held->bytes.size());
  // At position 90 of 100, a 30-byte buffer gets 10 bytes; at the end it gets 0 and no error.
  const auto n = static_cast<std::size_t>(
      std::clamp<std::int64_t>(total - r.position, 0, static_cast<std::int64_t>(buffer.size())));
  std::memcpy(buffer.data(), r.held->bytes.data() + r.position, n);
  r.position += static_cast<std::int64_t>(n);
  return Read{n, 0};
}

std::int64_t FileCache::position(int handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? file_position(handle) : it->second.position;
}

std::int64_t FileCache::size(int handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? file_size(handle) : static_cast<std::int64_t>(it->second.held->bytes.size());
}

int FileCache::close(int handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return close_file(handle);
  // Only the reader goes; the bytes stay in files_ for the next open.
  open_.erase(it);
  return 0;
}

}  // namespace host
