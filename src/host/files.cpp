/*
 * Wraps the POSIX file calls so that failures come back as numbers, errno or the port's own, which
 * error_text puts into words. Reading goes from open_for_reading, which settles what the path
 * names, through read_up_to to close_file; read_whole does all three. For outputs, check_output
 * and check_writable only look, claim_output takes a lock that lasts until release_claim, and
 * LineFile writes, keeping in written_ the length it can cut back to.
 */
#include "host/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

// The port's error number for what a path names, 0 for a file or a directory.
int kind_error(mode_t mode) {
  if (S_ISFIFO(mode)) return kIsFifo;
  if (S_ISSOCK(mode)) return kIsSocket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kIsDevice;
  return 0;
}

}  // namespace

Opened open_for_reading(const std::string& path) {
  // Non-blocking, so that opening a FIFO returns at once; what it is is told by the handle itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Opened{-1, errno};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Opened{-1, error};
  }
  if (const int error = kind_error(st.st_mode); error != 0) {
    ::close(fd);
    return Opened{-1, error};
  }
  // A file or a directory: reads from here on are ordinary ones.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return Opened{fd, 0};
}

Read read_up_to(int handle, std::span<std::uint8_t> buffer) {
  Read r;
  while (r.bytes < buffer.size()) {
    const ssize_t n = ::read(handle, buffer.data() + r.bytes, buffer.size() - r.bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = errno;
      return r;
    }
    if (n == 0) break;
    r.bytes += static_cast<std::size_t>(n);
  }
  return r;
}

std::int64_t file_position(int handle) {
  return ::lseek(handle, 0, SEEK_CUR);
}

std::int64_t file_size(int handle) {
  struct stat st {};
  return ::fstat(handle, &st) == 0 ? st.st_size : 0;
}

int close_file(int handle) {
  return ::close(handle) == 0 ? 0 : errno;
}

std::optional<std::string> read_whole(const std::string& path, std::size_t max_bytes) {
  const Opened f = open_for_reading(path);
  if (f.handle < 0) return std::nullopt;
  std::string bytes;
  std::array<std::uint8_t, 4096> block{};
  while (bytes.size() < max_bytes) {
    // The last block is cut to the limit: with 5000 bytes allowed, the reads ask for 4096 and then
    // 904.
    const std::size_t want = std::min(block.size(), max_bytes - bytes.size());
    const Read r = read_up_to(f.handle, std::span<std::uint8_t>(block.data(), want));
    // Only a failure before the first byte gives nothing; a later one still returns what was read,
    // including the part of a block that came before the error.
    if (r.error != 0 && bytes.empty() && r.bytes == 0) {
      close_file(f.handle);
      return std::nullopt;
    }
    bytes.append(reinterpret_cast<const char*>(block.data()), r.bytes);
    if (r.error != 0 || r.bytes < want) break;
  }
  close_file(f.handle);
  return bytes;
}

int check_output(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;  // made by the writer, which reports what stops it
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // Must come before kind_error, which would refuse a character device with kIsDevice.
  if (S_ISCHR(st.st_mode)) return 0;
  return kind_error(st.st_mode);
}

int check_writable(const std::string& path) {
  if (const int refused = check_output(path); refused != 0) return refused;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode)) return 0;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
  }
  // Only a missing name goes on to the test of its directory; another error is itself the answer.
  if (errno != ENOENT) return errno;
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A bare name such as out.txt has no parent part and lies in the current directory.
  if (dir.empty()) dir = ".";
  if (::stat(dir.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // Making an entry in a directory takes both write and search permission.
  return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int claim_output(const std::string& path, Claim& out) {
  out = Claim{};
  out.path = path;
  struct stat st {};
  // The handle stays -1, so release_claim does nothing for a device.
  if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) return 0;
  // O_EXCL lets the system settle who made the file: success means this call did, EEXIST means it
  // was there already, and it is then opened without O_TRUNC to keep its contents.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd >= 0) {
    out.created = true;
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return errno;
  // The lock belongs to the open handle, so the claim lasts only while out.handle stays open;
  // LOCK_NB answers at once instead of waiting for the holder.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno == EWOULDBLOCK ? kInUse : errno;
    ::close(fd);
    if (out.created) ::unlink(path.c_str());
    out.created = false;
    return error;
  }
  out.handle = fd;
  return 0;
}

void release_claim(Claim& claim, bool remove_created) {
  if (claim.handle < 0) return;
  if (remove_created && claim.created) {
    // Whatever it holds was written by the run that made it (a WAV file's header, a recording's first
    // lines); removed only while the name still names that file.
    struct stat held {};
    struct stat named {};
    // lstat does not follow links, so a name since replaced by a symbolic link does not match and
    // is left.
    if (::fstat(claim.handle, &held) == 0 && ::lstat(claim.path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      ::unlink(claim.path.c_str());
    }
  }
  ::close(claim.handle);
  claim.handle = -1;
}

std::string place_of(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  const std::filesystem::path dir = std::filesystem::weakly_canonical(p.parent_path(), ec);
  if (ec) return p.lexically_normal().string();
  // With /a/link leading to /b, /a/link/out becomes /b/out, even when out is itself a link.
  return (dir / p.filename()).lexically_normal().string();
}

std::string target_of(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? place_of(path) : p.string();
}

LineFile::~LineFile() {
  close();
}

int LineFile::open(const std::string& path) {
  close();
  error_ = 0;
  written_ = 0;
  handle_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return handle_ >= 0 ? 0 : errno;
}

bool LineFile::write(std::string_view text) {
  if (handle_ < 0 || error_ != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(handle_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing and reports no error counts as a full disk, since trying again
      // could loop for ever.
      error_ = n < 0 ? errno : ENOSPC;
      // What went out of the line is taken back (a device such as /dev/full has nothing to take back).
      if (done > 0 && ::ftruncate(handle_, written_) == 0) ::lseek(handle_, written_, SEEK_SET);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Moved on only once the whole text is out: with 300 bytes written, a line that fails after 20
  // of its 50 bytes is cut back to 300.
  written_ += static_cast<std::int64_t>(done);
  return true;
}

int LineFile::close() {
  if (handle_ < 0) return error_;
  // A delayed write error can first show on closing; an earlier error is kept, being the first.
  if (::close(handle_) != 0 && error_ == 0) error_ = errno;
  handle_ = -1;
  return error_;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string error_text(int error) {
  switch (error) {
    case kIsFifo:
      return "Is a FIFO (named pipe), not a file";
    case kIsDevice:
      return "Is a device, not a file";
    case kIsSocket:
      return "Is a socket, not a file";
    case kInUse:
      return "Is being written by another run";
    default:
      return std::strerror(error);
  }
}

}  // namespace host
