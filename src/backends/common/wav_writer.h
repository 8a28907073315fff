// A WAV file of 16-bit mono samples, written as they come; the sizes in its header are set after each
// second of sound and on close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "host/status.h"

namespace backends::common {

class WavWriter {
 public:
  // The samples the data chunk's 32-bit size can count, with the header's 44 bytes.
  static constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 44) / 2;

  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  // Creates the file; a failure names the file.
  host::Status open(const std::string& path, int sample_rate);
  host::Status write(std::span<const std::int16_t> samples);
  // Sets the sizes in the header and closes the file.
  host::Status close();

  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  host::Status update_header();

  std::uint64_t samples_ = 0;
  std::uint64_t samples_in_header_ = 0;  // the samples the header on disk counts
  bool failed_ = false;
  int rate_ = 0;
};

}  // namespace backends::common
