#include "assets/picture.h"

#include "assets/picture_decoder.h"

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

}  // namespace

void decode_picture(std::span<const std::uint8_t> file,
                    std::span<std::uint8_t, platform::kScreenPixels> screen) {
  MemorySource src(file);
  detail::decode_packed(src, screen);
}

}  // namespace assets
