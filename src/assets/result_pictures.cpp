#include "assets/result_pictures.h"

#include <string>

#include "assets/picture.h"
#include "host/console.h"
#include "host/exit.h"
#include "host/files.h"
#include "platform/data_dir.h"
#include "platform/data_files.h"
#include "platform/trace.h"

namespace assets {
namespace {

constexpr const char* kFileName = "nyert.sc";
constexpr std::size_t kRecordBytes = std::tuple_size_v<FEL>;

// Runtime error codes of the record file: the system's error number for a failed open, read or close (2 for
// a missing file), and this one.
constexpr int kShortRecord = 100;  // the file ends inside a record

// The program stops on the first failing operation on the result pictures file with the line
//   Runtime error NNN at nyert.sc:OFFSET.
// on standard output: NNN the error code in three digits, OFFSET the byte offset in the file where the
// failing operation starts (0 for the open, 0, 10240 or 20480 for the record being read, 30720 for the
// close). The exit code is the error code. The screen stays in graphics mode. One more line on standard
// error says which file at which path failed (`what`: the operation) and why.
enum class Operation { open, read, close };

[[noreturn]] void runtime_error(int code, std::size_t offset, Operation what) {
  std::string number = std::to_string(code);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  host::write_out("Runtime error " + number + " at " + kFileName + ":" + std::to_string(offset) + ".\n");
  const std::string path = platform::data_path(kFileName);
  std::string why;
  if (code == kShortRecord) {
    why = "the result pictures file ends inside its record at byte " + std::to_string(offset) +
          ": it holds " + "three records of " + std::to_string(kRecordBytes) + " bytes, " +
          std::to_string(3 * kRecordBytes) + " in all";
  } else {
    const char* verb = what == Operation::open   ? "cannot open"
                       : what == Operation::read ? "cannot read"
                                                 : "cannot close";
    why = std::string(verb) + " the result pictures file" +
          (what == Operation::read ? " at byte " + std::to_string(offset) : std::string()) + ": " +
          host::error_text(code);
  }
  host::write_err("amoba: " + path + ": " + why + "\n");
  platform::trace("runtime_error", {{"code", code}, {"at", static_cast<int>(offset)}});
  host::halt(code);
}

// Reads one whole record; returns 0 or the error code.
int read_record(int fd, FEL& record) {
  const host::Read r = platform::read_file(fd, record);
  if (r.error != 0) return r.error;
  return r.bytes < record.size() ? kShortRecord : 0;
}

}  // namespace

// A record's picture is not looked at here. Whatever its size words say, PUTIMAGE draws it from its record
// alone: a picture wider than the screen from its place is cut off at the screen's right edge, rows below
// the screen are cut off, and a picture that asks for more than the 10 236 pixels after the size words is
// drawn only as far as they reach (its whole rows, then the part row the record holds).
void BEJ(FastLoad& unit, ResultPictures& pictures) {
  KBE(unit, "fokep.tom");
  platform::scene(platform::Scene::opening);

  const host::Opened opened = platform::open_file(platform::data_path(kFileName));
  if (opened.handle < 0) runtime_error(opened.error, 0, Operation::open);
  const int fd = opened.handle;
  std::size_t offset = 0;
  for (FEL* record : {&pictures.NY, &pictures.NYT, &pictures.DN}) {
    if (const int error = read_record(fd, *record); error != 0) {
      platform::close_file(fd);
      runtime_error(error, offset, Operation::read);
    }
    offset += kRecordBytes;
  }
  if (const int error = platform::close_file(fd); error != 0) runtime_error(error, offset, Operation::close);
}

}  // namespace assets
