// Files read by handle, as the game's loaders read them: open, read, position, size, close. Errors are the
// system's error numbers (errno), and a few of the port's own for a path that names no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The port's error numbers, above the system's: the path names something that is not a file. Reading one
// could block for ever (a FIFO with no writer) or never end (/dev/zero), so it is not opened.
constexpr int kIsFifo = 240;
constexpr int kIsDevice = 241;
constexpr int kIsSocket = 242;

struct Opened {
  int handle = -1;  // -1 when the file could not be opened
  int error = 0;    // why not
};
// Opens a file for reading without ever blocking: a FIFO, a device or a socket is refused with its own
// error number. A directory opens, as the system lets it, and its first read fails with EISDIR.
Opened open_for_reading(const std::string& path);

struct Read {
  std::size_t bytes = 0;  // fewer than asked only at the end of the file
  int error = 0;          // nonzero when the read failed; `bytes` were read before it did
};
// Reads until `buffer` is full or the file ends; a read that stops short or is interrupted is continued.
Read read_up_to(int handle, std::span<std::uint8_t> buffer);

// The handle's position in the file, -1 when it has none.
std::int64_t file_position(int handle);
// The file's length in bytes, 0 when it cannot be told.
std::int64_t file_size(int handle);
// Closes the handle (it is gone even when an error is reported): 0 or the error.
int close_file(int handle);

// The file's first `max_bytes` bytes, or all of it when it is shorter; nothing when it cannot be opened or
// its first read fails (a directory opens but cannot be read). A read that fails later ends the bytes there.
std::optional<std::string> read_whole(const std::string& path, std::size_t max_bytes);

// Whether a file may be written at `path`: 0, or the error number that refuses it. What does not exist yet
// may be made; a regular file is replaced; a directory (EISDIR), a FIFO, a socket or a block device is
// refused. A character device is taken, so that /dev/null and /dev/full work as outputs.
int check_output(const std::string& path);

// check_output, and the rest of what can be told before writing: an existing file may be written by this
// process, and a new one's directory exists and may be written in. 0, or the error number that refuses it.
int check_writable(const std::string& path);

// The port's error number for an output that another run is writing (claim_output).
constexpr int kInUse = 243;

// An output claimed for the run: while the claim is held, no other run that claims the same file gets it.
// A character device (/dev/null) is shared and never claimed.
struct Claim {
  int handle = -1;
  bool created = false;  // the claim made the file (empty)
  std::string path;
};
// Claims the output at `path` without changing what it holds (a missing file is made empty): 0, kInUse when
// another run holds it, or the system's error number.
int claim_output(const std::string& path, Claim& out);
// Lets the claim go; `remove_created` removes the file when the claim made it (the run it was made for was
// refused: what it holds is that run's).
void release_claim(Claim& claim, bool remove_created);

// Whether two paths name the same existing file.
bool same_file(const std::string& a, const std::string& b);

// Where a file written at `path` by replacing it (a new file renamed into place) takes its name: the
// absolute path with every directory's links resolved, the last part as it is.
std::string place_of(const std::string& path);
// Where a file written through `path` ends up: the absolute path with every link resolved.
std::string target_of(const std::string& path);

// A text file written a whole line at a time, so that whatever it holds is whole lines: each line goes out
// in one write, and a write that fails or is cut short (a full disk, the file size limit) is taken back to
// the last whole line. After the first failure nothing more is written.
class LineFile {
 public:
  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  // Creates (or empties) the file: 0 or the error number.
  int open(const std::string& path);
  bool is_open() const { return handle_ >= 0; }
  // Writes `text`, which ends with a newline; false once a write has failed.
  bool write(std::string_view text);
  // The first error met (0 for none).
  int error() const { return error_; }
  // Closes the file: 0, or the first error met writing or closing it.
  int close();

 private:
  int handle_ = -1;
  std::int64_t written_ = 0;  // the bytes of whole lines in the file
  int error_ = 0;
};

// The system's words for an error number, and the port's for its own.
std::string error_text(int error);

}  // namespace host
