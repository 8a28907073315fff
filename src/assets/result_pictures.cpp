#include "assets/result_pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "assets/picture.h"
#include "platform/crt.h"
#include "platform/data_dir.h"
#include "platform/exit.h"
#include "platform/trace.h"
#include "screen/mouse.h"

namespace assets {
namespace {

constexpr const char* kFileName = "nyert.sc";
constexpr std::size_t kRecordBytes = std::tuple_size_v<FEL>;

// Runtime error codes of the record file: the system's error number for a failed open, read or close (2 for
// a missing file), and these two.
constexpr int kShortRecord = 100;     // the file ends inside a record
constexpr int kRefusedPicture = 120;  // a record whose picture does not fit its record or the screen

// The program stops on the first failing operation on the result pictures file with the line
//   Runtime error NNN at nyert.sc:OFFSET.
// on standard output: NNN the error code in three digits, OFFSET the byte offset in the file where the
// failing operation starts (0 for the open, 0, 10240 or 20480 for the record being read or checked, 30720
// for the close). The exit code is the error code. The screen stays in graphics mode.
[[noreturn]] void runtime_error(int code, std::size_t offset) {
  std::printf("Runtime error %03d at %s:%zu.\n", code, kFileName, offset);
  std::fflush(stdout);
  platform::trace("runtime_error", {{"code", code}, {"at", static_cast<int>(offset)}});
  platform::halt(code);
}

// Reads one whole record; returns 0 or the error code.
int read_record(int fd, FEL& record) {
  std::size_t got = 0;
  while (got < record.size()) {
    const ssize_t n = ::read(fd, record.data() + got, record.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return kShortRecord;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// A result picture must lie inside its record (at most 10 236 pixels after the two size words) and fit the
// screen's width from the place where the end screen draws it; rows below the screen are cut off when drawn.
bool picture_fits(const FEL& record, int x) {
  const std::int64_t width = std::int64_t{record[0] | (record[1] << 8)} + 1;
  const std::int64_t height = std::int64_t{record[2] | (record[3] << 8)} + 1;
  return width * height <= static_cast<std::int64_t>(kRecordBytes) - 4 && width <= 320 - x;
}

}  // namespace

void BEJ() {
  KBE("fokep.tom");

  struct Target {
    FEL* record;
    int x;  // where the end screen draws it
  };
  const Target targets[] = {{&NY, 142}, {&NYT, 147}, {&DN, 142}};

  const std::string path = platform::data_path(kFileName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) runtime_error(errno, 0);
  std::size_t offset = 0;
  for (const Target& t : targets) {
    const int error = read_record(fd, *t.record);
    if (error == 0 && !picture_fits(*t.record, t.x)) {
      ::close(fd);
      runtime_error(kRefusedPicture, offset);
    }
    if (error != 0) {
      ::close(fd);
      runtime_error(error, offset);
    }
    offset += kRecordBytes;
  }
  if (::close(fd) != 0) runtime_error(errno, offset);

  // Wait for a key or the left button; the key stays waiting for the title menu.
  while (!platform::KEYPRESSED() && !screen::BALGOMB()) {
  }
}

}  // namespace assets
