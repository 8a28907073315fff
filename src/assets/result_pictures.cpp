#include "assets/result_pictures.h"

#include <string>

#include "assets/picture.h"
#include "layout/geometry.h"
#include "platform/console.h"
#include "platform/data_dir.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/trace.h"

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
  std::string number = std::to_string(code);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  platform::console::write_out("Runtime error " + number + " at " + kFileName + ":" + std::to_string(offset) +
                               ".\n");
  platform::trace("runtime_error", {{"code", code}, {"at", static_cast<int>(offset)}});
  platform::halt(code);
}

// Reads one whole record; returns 0 or the error code.
int read_record(int fd, FEL& record) {
  const platform::files::Read r = platform::files::read_up_to(fd, record);
  if (r.error != 0) return r.error;
  return r.bytes < record.size() ? kShortRecord : 0;
}

// A result picture must lie inside its record (at most 10 236 pixels after the two size words) and fit the
// screen's width from the place where the end screen draws it; rows below the screen are cut off when drawn.
bool picture_fits(const FEL& record, int x) {
  const std::int64_t width = std::int64_t{record[0] | (record[1] << 8)} + 1;
  const std::int64_t height = std::int64_t{record[2] | (record[3] << 8)} + 1;
  return width * height <= static_cast<std::int64_t>(kRecordBytes) - 4 && width <= platform::kScreenWidth - x;
}

}  // namespace

void BEJ(FastLoad& unit, ResultPictures& pictures) {
  KBE(unit, "fokep.tom");

  struct Target {
    FEL* record;
    int x;  // where the end screen draws it
  };
  const Target targets[] = {{&pictures.NY, layout::kPlayerWonPicture.x},
                            {&pictures.NYT, layout::kComputerWonPicture.x},
                            {&pictures.DN, layout::kDrawPicture.x}};

  const platform::files::Opened opened = platform::files::open_for_reading(platform::data_path(kFileName));
  if (opened.handle < 0) runtime_error(opened.error, 0);
  const int fd = opened.handle;
  std::size_t offset = 0;
  for (const Target& t : targets) {
    const int error = read_record(fd, *t.record);
    if (error == 0 && !picture_fits(*t.record, t.x)) {
      platform::files::close(fd);
      runtime_error(kRefusedPicture, offset);
    }
    if (error != 0) {
      platform::files::close(fd);
      runtime_error(error, offset);
    }
    offset += kRecordBytes;
  }
  if (const int error = platform::files::close(fd); error != 0) runtime_error(error, offset);
}

}  // namespace assets
