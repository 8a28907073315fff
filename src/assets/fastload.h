// FASTLOAD: the buffered file reader. A loader takes a data file byte by byte; the reader fills a 512-byte
// buffer with one read request on the file's handle per block, so a byte from the buffer costs no system
// call.
//
// Calling order: FASTASSIGN, FASTRESET, any number of FASTREAD and FASTEOF, FASTCLOSE. After a successful
// FASTCLOSE the record may be opened again with FASTRESET. Misuse (FASTRESET on an open record, FASTCLOSE on
// a closed one) and a failing read after the first end the program: the screen goes back to text mode, one
// line naming the file and the cause goes to standard error, and the exit code is exit_code::kDataFile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace assets {

// The file variable: the file's name as the old platform kept it (its first 79 characters), the whole name
// as given (a data path can be longer; it is what is opened and what messages show), and the handle.
struct FileVar {
  static constexpr std::size_t kNameChars = 79;
  std::array<char, kNameChars + 1> NAME{};  // NUL-terminated
  std::string path;
  int handle = -1;
  int open_error = 0;   // errno of the last failed open, 0 when the last open succeeded
  bool opened = false;  // opened at least once
};

// One block of the buffer: 512 bytes.
constexpr int BLOKKOK = 1;
constexpr int kBlockBytes = 512 * BLOKKOK;

struct FASTFILE {
  FileVar FVAR;
  std::int32_t SIZE = 0;  // the file's length in bytes, taken at FASTRESET
  char STATE = 'C';       // 'C' named or closed, 'R' open for reading
  // The end-of-file flag: true once the file's last byte has been delivered, or the file is empty. Named
  // EOF_ because the C library owns EOF as a macro.
  bool EOF_ = false;
  std::int16_t BMAX = 0;    // valid bytes in BUFFER, 0..512
  std::int16_t BCOUNT = 0;  // bytes of BUFFER already delivered: the index of the next one
  std::array<std::uint8_t, kBlockBytes> BUFFER{};
};

// The reader's own state, kept for the run.
struct FastLoad {
  // The result of the last FASTRESET or FASTCLOSE: 0, or the system's error code (errno; 2 for a missing
  // file). A failed first read in FASTRESET also lands here. FASTREAD never changes it.
  std::int16_t FASTRESULT = 0;
};

// Binds the name (up to 255 characters, like the old platform's strings) to the record: STATE 'C', EOF false.
void FASTASSIGN(FASTFILE& FILEID, std::string_view NAME);
// Opens the file and reads its first block; reports through FASTRESULT. Ends the program when open already.
void FASTRESET(FastLoad& unit, FASTFILE& FILEID);
// Delivers the next byte. After the file's end it delivers 0 and leaves EOF true; on a record whose
// FASTRESET failed it also reads nothing.
void FASTREAD(FASTFILE& FILEID, std::uint8_t& DATA);
inline bool FASTEOF(const FASTFILE& FILEID) {
  return FILEID.EOF_;
}
// Closes the file; reports through FASTRESULT. Ends the program when the record is not open (which is how
// a file that could not be opened ends the program, naming the reason).
void FASTCLOSE(FastLoad& unit, FASTFILE& FILEID);

}  // namespace assets
