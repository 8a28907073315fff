/*
 * Writes samples as little-endian 16-bit PCM behind a 44-byte header. open() writes a header that
 * counts no samples, write() appends and has update_header() rewrite it after each second of
 * sound, and close() sets the final sizes. Both sizes come from samples_, which grows only when a
 * whole block is written. Once failed_ is set, write() does nothing until the next open(), so it
 * reports a failure once.
 */
#include "backends/common/wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "host/files.h"
#include "host/printable.h"

namespace backends::common {
namespace {

constexpr std::size_t kHeaderBytes = 44;
// The data chunk's size field is 32 bits; past it the file would lie about its length.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
// The limit is a whole number of samples: 2147483625 of them take 4294967250 bytes, one below
// kMaxDataBytes.
static_assert(WavWriter::kMaxSamples * 2 <= kMaxDataBytes);

// Low byte first whatever the host's byte order, as the format wants: 0x1234 is stored as 34 12.
void put16(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
  h[at] = static_cast<std::uint8_t>(v & 0xFF);
  h[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
  put16(h, at, v & 0xFFFF);
  put16(h, at + 2, v >> 16);
}

std::array<std::uint8_t, kHeaderBytes> header(int sample_rate, std::uint32_t data_bytes) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // This size leaves out its own eight-byte preamble: 44 - 8 = 36 bytes of header, plus the data.
  put32(h, 4, 36 + data_bytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put32(h, 16, 16);  // the format chunk's size
  put16(h, 20, 1);   // PCM
  put16(h, 22, 1);   // mono
  const auto rate = static_cast<std::uint32_t>(sample_rate);
  put32(h, 24, rate);
  put32(h, 28, rate * 2);  // bytes a second
  put16(h, 32, 2);         // bytes a frame
  put16(h, 34, 16);        // bits a sample
  std::memcpy(h.data() + 36, "data", 4);
  put32(h, 40, data_bytes);
  return h;
}

}  // namespace

// The status of this close is lost; a caller who needs it calls close() first.
WavWriter::~WavWriter() {
  if (file_ != nullptr) close();
}

host::Status WavWriter::open(const std::string& path, int sample_rate) {
  if (file_ != nullptr) close();
  path_ = path;
  samples_ = 0;
  samples_in_header_ = 0;
  failed_ = false;
  rate_ = sample_rate;
  // A FIFO would block the open until someone reads it, a directory cannot be written: refused first.
  if (const int refused = host::check_output(path); refused != 0) {
    return host::failure("cannot create the WAV file '" + host::printable(path) +
                         "': " + host::error_text(refused));
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr)
    return host::failure("cannot create the WAV file '" + host::printable(path) +
                         "': " + std::strerror(errno));
  const auto h = header(sample_rate, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
    failed_ = true;
    return host::failure("cannot write the WAV file '" + host::printable(path) +
                         "': " + std::strerror(errno));
  }
  return std::nullopt;
}

host::Status WavWriter::write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr || failed_) return std::nullopt;
  // Tested before anything is written, so a block goes in whole or not at all, and samples_ * 2
  // always fits the header's 32 bits.
  if ((samples_ + samples.size()) * 2 > kMaxDataBytes) {
    failed_ = true;
    return host::failure("the WAV file '" + host::printable(path_) +
                         "' has reached the format's 4 GiB limit; the rest is not recorded");
  }
  std::array<std::uint8_t, 512> bytes{};
  std::size_t done = 0;
  while (done < samples.size()) {
    // At most 256 samples a pass: 600 go out as 256, 256 and 88.
    const std::size_t n = std::min(bytes.size() / 2, samples.size() - done);
    for (std::size_t i = 0; i < n; ++i) {
      // The unsigned form keeps the bit pattern: -2 becomes 0xFFFE and is written as FE FF.
      const auto v = static_cast<std::uint16_t>(samples[done + i]);
      bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, 2 * n, file_) != 2 * n) {
      failed_ = true;
      return host::failure("cannot write the WAV file '" + host::printable(path_) +
                           "': " + std::strerror(errno));
    }
    done += n;
  }
  // Counted only now, so a block cut short by a failed write stays out of the header's sizes.
  samples_ += samples.size();
  // The header is brought up to date after each second of sound, so that a run killed without a chance to
  // close the file leaves one that plays up to its last second.
  if (samples_ - samples_in_header_ >= static_cast<std::uint64_t>(rate_)) return update_header();
  return std::nullopt;
}

// The samples are flushed before the header that counts them, and the header is flushed in turn,
// so a killed run leaves nothing counted that is still in the stdio buffer. The last seek returns
// to the end; without it the next samples would overwrite the start of the data.
host::Status WavWriter::update_header() {
  const auto h = header(rate_, static_cast<std::uint32_t>(samples_ * 2));
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(h.data(), 1, h.size(), file_) != h.size() || std::fflush(file_) != 0 ||
      std::fseek(file_, 0, SEEK_END) != 0) {
    failed_ = true;
    return host::failure("cannot write the WAV file '" + host::printable(path_) +
                         "': " + std::strerror(errno));
  }
  samples_in_header_ = samples_;
  return std::nullopt;
}

// Does nothing when no file is open. The file is closed even if the header could not be written,
// and the first error is the one returned. The result of fclose counts too, since buffered bytes
// may be written only then.
host::Status WavWriter::close() {
  if (file_ == nullptr) return std::nullopt;
  host::Status error;
  const auto h = header(rate_, static_cast<std::uint32_t>(samples_ * 2));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
    error =
        host::failure("cannot finish the WAV file '" + host::printable(path_) + "': " + std::strerror(errno));
  }
  if (std::fclose(file_) != 0 && !error) {
    error =
        host::failure("cannot finish the WAV file '" + host::printable(path_) + "': " + std::strerror(errno));
  }
  // Cleared even after a failed fclose, which ends the stream all the same; the destructor must
  // not close it again.
  file_ = nullptr;
  return error;
}

}  // namespace backends::common
