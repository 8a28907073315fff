#include "assets/fastload.h"

#include <algorithm>
#include <limits>

#include "host/console.h"
#include "host/exit.h"
#include "host/files.h"
#include "platform/crt.h"
#include "platform/data_files.h"
#include "platform/graphics.h"

namespace assets {
namespace {

// The one direct read: up to 512 bytes from the handle into the record's buffer. Returns the number of bytes
// read, fewer than 512 only at the end of the file, or -1 with `error` set.
int direct_read(FASTFILE& f, int& error) {
  const host::Read r = platform::read_file(f.FVAR.handle, f.BUFFER);
  error = r.error;
  return r.error != 0 ? -1 : static_cast<int>(r.bytes);
}

// The program ends: back to the text screen, one line naming the file and the cause, the data-file exit code.
[[noreturn]] void FERROR(FASTFILE& f, const std::string& message) {
  if (f.FVAR.handle >= 0) {
    platform::close_file(f.FVAR.handle);
    f.FVAR.handle = -1;
  }
  if (platform::in_graphics_mode()) platform::TEXTMODE(platform::CO80);
  host::write_err("amoba: " + message + "\n");
  host::halt(host::exit_code::kDataFile);
}

std::string because(const std::string& what, const FASTFILE& f, int error) {
  return what + " " + f.FVAR.path + ": " + host::error_text(error);
}

std::int16_t result_code(int error) {
  return static_cast<std::int16_t>(std::min(error, int{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace

void FASTASSIGN(FASTFILE& FILEID, std::string_view NAME) {
  FileVar& v = FILEID.FVAR;
  v.path = std::string(NAME);
  v.NAME.fill('\0');
  std::copy_n(NAME.begin(), std::min(NAME.size(), FileVar::kNameChars), v.NAME.begin());
  v.open_error = 0;
  v.opened = false;
  FILEID.STATE = 'C';
  FILEID.EOF_ = false;
}

void FASTRESET(FastLoad& unit, FASTFILE& FILEID) {
  if (FILEID.STATE != 'C') FERROR(FILEID, FILEID.FVAR.path + ": file reset twice");
  FileVar& v = FILEID.FVAR;
  const host::Opened opened = platform::open_file(v.path);
  if (opened.handle < 0) {
    v.open_error = opened.error;
    unit.FASTRESULT = result_code(opened.error);
    return;
  }
  v.handle = opened.handle;
  v.open_error = 0;
  v.opened = true;
  unit.FASTRESULT = 0;
  FILEID.STATE = 'R';
  const std::int64_t size = platform::file_size(opened.handle);
  FILEID.SIZE =
      static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
  int error = 0;
  const int n = direct_read(FILEID, error);
  if (n < 0) {
    // No byte counts as buffered; the next FASTREAD asks again and ends the program if the read still fails.
    unit.FASTRESULT = result_code(error);
    FILEID.BMAX = 0;
  } else {
    FILEID.BMAX = static_cast<std::int16_t>(n);
  }
  FILEID.BCOUNT = 0;
  if (n == 0) FILEID.EOF_ = true;
}

void FASTREAD(FASTFILE& FILEID, std::uint8_t& DATA) {
  FASTFILE& f = FILEID;
  if (f.BCOUNT + 1 <= f.BMAX) {
    DATA = f.BUFFER[static_cast<std::size_t>(f.BCOUNT)];
    ++f.BCOUNT;
  } else if (f.STATE != 'R') {
    // Never opened (or closed): nothing to read from. An open record is refilled even with its end flag
    // set, which a reopened record keeps; at the file's end the refill reads 0 bytes.
    DATA = 0;
    f.BMAX = 0;
    f.BCOUNT = 0;
    f.EOF_ = true;
    return;
  } else {
    int error = 0;
    const int n = direct_read(f, error);
    if (n < 0) FERROR(f, because("cannot read", f, error));
    f.BMAX = static_cast<std::int16_t>(n);
    if (n == 0) {
      // Nothing more in the file: reads past its end deliver 0 and keep the end flag.
      f.EOF_ = true;
      f.BCOUNT = 0;
      DATA = 0;
      return;
    }
    f.BCOUNT = 1;
    DATA = f.BUFFER[0];
  }
  // The byte just delivered was the buffer's last: a short block was the file's last; a full one may have
  // ended exactly at the end of the file, which the handle's position tells.
  if (f.BCOUNT == f.BMAX &&
      (f.BMAX < kBlockBytes || platform::file_position(f.FVAR.handle) == std::int64_t{f.SIZE})) {
    f.EOF_ = true;
  }
}

void FASTCLOSE(FastLoad& unit, FASTFILE& FILEID) {
  FileVar& v = FILEID.FVAR;
  if (FILEID.STATE != 'R') {
    if (v.open_error != 0) FERROR(FILEID, because("cannot open", FILEID, v.open_error));
    FERROR(FILEID, v.path + (v.opened ? ": file closed twice" : ": file closed before it was opened"));
  }
  const int error = platform::close_file(v.handle);
  // The handle is gone even when close reports an error, so it is never closed a second time.
  v.handle = -1;
  unit.FASTRESULT = error == 0 ? std::int16_t{0} : result_code(error);
  if (error == 0) FILEID.STATE = 'C';
}

}  // namespace assets
