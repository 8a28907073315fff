// The data files a run reads, kept whole once read: a file opened again (each game loads its pictures anew)
// is served from the bytes already held, by the same calls as files.h, so the loaders make the same reads in
// the same order and see the same results, without a system call for each. A file is taken from the cache
// only while it is the same file as when it was read (its device, inode, size and time of change); one that
// cannot be read whole, or is larger than a data file can be, is read from the system as before.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "host/files.h"

namespace host {

class FileCache {
 public:
  Opened open(const std::string& path);
  Read read(int handle, std::span<std::uint8_t> buffer);
  std::int64_t position(int handle) const;
  std::int64_t size(int handle) const;
  int close(int handle);

  // The handles of the cache's own begin here, far above any the system gives.
  static constexpr int kFirstHandle = 1 << 28;
  // A file larger than this is not kept.
  static constexpr std::int64_t kLargest = 4 * 1024 * 1024;

 private:
  struct Identity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, changed_ns = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Held {
    Identity identity;
    std::string bytes;
  };
  struct Reading {
    const Held* held = nullptr;
    std::int64_t position = 0;
  };
  std::map<std::string, Held> files_;
  std::map<int, Reading> open_;
  int next_ = kFirstHandle;
};

}  // namespace host
