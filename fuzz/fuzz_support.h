// Shared by the fuzz targets of the loaders: a scratch data directory for the run and a quiet standard
// output.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_dir.h"

namespace fuzz_support {

// Makes a fresh directory the data directory, removed when the fuzzer ends.
inline void use_scratch_data_dir() {
  static std::filesystem::path dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "amoba-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(platform::data_dir(), ec);
    });
    return std::filesystem::path(templ);
  }();
  platform::set_data_dir(dir);
}

inline void write_data_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(platform::data_path(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The loaders' error lines would flood the fuzzer's output; the fuzzer reports on standard error.
inline void silence_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace fuzz_support
