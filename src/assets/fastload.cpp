#include "assets/fastload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/crt.h"
#include "platform/exit.h"
#include "platform/machine.h"

namespace assets {
namespace {

// The one direct read: up to 512 bytes from the handle into the record's buffer. Returns the number of bytes
// read, fewer than 512 only at the end of the file (a read that stops short is continued), or -1 with errno
// set.
int direct_read(FASTFILE& f) {
  std::size_t got = 0;
  while (got < f.BUFFER.size()) {
    const ssize_t n = ::read(f.FVAR.handle, f.BUFFER.data() + got, f.BUFFER.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<int>(got);
}

// The program ends: back to the text screen, one line naming the file and the cause, the data-file exit code.
[[noreturn]] void FERROR(FASTFILE& f, const std::string& message) {
  if (f.FVAR.handle >= 0) {
    ::close(f.FVAR.handle);
    f.FVAR.handle = -1;
  }
  if (platform::machine().graphics_mode) platform::TEXTMODE(platform::CO80);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  platform::halt(platform::exit_code::kDataFile);
}

std::string because(const std::string& what, const FASTFILE& f, int error) {
  return what + " " + f.FVAR.path + ": " + std::strerror(error);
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

void FASTRESET(FASTFILE& FILEID) {
  if (FILEID.STATE != 'C') FERROR(FILEID, FILEID.FVAR.path + ": file reset twice");
  FileVar& v = FILEID.FVAR;
  const int fd = ::open(v.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    v.open_error = errno;
    FASTRESULT = result_code(errno);
    return;
  }
  v.handle = fd;
  v.open_error = 0;
  v.opened = true;
  FASTRESULT = 0;
  FILEID.STATE = 'R';
  struct stat st {};
  const off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  FILEID.SIZE = static_cast<std::int32_t>(std::min<off_t>(size, std::numeric_limits<std::int32_t>::max()));
  const int n = direct_read(FILEID);
  if (n < 0) {
    // No byte counts as buffered; the next FASTREAD asks again and ends the program if the read still fails.
    FASTRESULT = result_code(errno);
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
    const int n = direct_read(f);
    if (n < 0) FERROR(f, because("cannot read", f, errno));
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
  if (f.BCOUNT == f.BMAX && (f.BMAX < kBlockBytes || ::lseek(f.FVAR.handle, 0, SEEK_CUR) == off_t{f.SIZE})) {
    f.EOF_ = true;
  }
}

void FASTCLOSE(FASTFILE& FILEID) {
  FileVar& v = FILEID.FVAR;
  if (FILEID.STATE != 'R') {
    if (v.open_error != 0) FERROR(FILEID, because("cannot open", FILEID, v.open_error));
    FERROR(FILEID, v.path + (v.opened ? ": file closed twice" : ": file closed before it was opened"));
  }
  const int r = ::close(v.handle);
  // The handle is gone even when close reports an error, so it is never closed a second time.
  v.handle = -1;
  FASTRESULT = r == 0 ? std::int16_t{0} : result_code(errno);
  if (r == 0) FILEID.STATE = 'C';
}

}  // namespace assets
