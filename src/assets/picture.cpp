#include "assets/picture.h"

#include <string>

#include "assets/fastload.h"
#include "assets/picture_decoder.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"
#include "platform/trace.h"

namespace assets {
namespace {

// Bytes from memory with the buffered file reader's end-of-file rule: the end is seen once the last byte
// has been delivered (at once for an empty file); reads past the end deliver 0.
class MemorySource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t read() {
    if (next_ >= bytes_.size()) return 0;
    return bytes_[next_++];
  }
  bool eof() const { return next_ >= bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Bytes through the buffered file reader.
class FileSource {
 public:
  explicit FileSource(FASTFILE& f) : f_(&f) {}
  std::uint8_t read() {
    std::uint8_t b = 0;
    FASTREAD(*f_, b);
    return b;
  }
  bool eof() const { return FASTEOF(*f_); }

 private:
  FASTFILE* f_;
};

}  // namespace

void KBE(FastLoad& unit, std::string_view KEP) {
  FASTFILE F;
  FASTASSIGN(F, platform::data_path(KEP));
  // The result is not tested: a file that cannot be opened reads as ended, and FASTCLOSE reports it.
  FASTRESET(unit, F);
  FileSource src(F);
  detail::decode_packed(src, platform::frame_buffer());
  platform::frame_written();
  FASTCLOSE(unit, F);
  platform::trace("picture", {{"name", std::string(KEP)}});
}

void decode_picture(std::span<const std::uint8_t> file,
                    std::span<std::uint8_t, platform::kScreenPixels> screen) {
  MemorySource src(file);
  detail::decode_packed(src, screen);
}

}  // namespace assets
