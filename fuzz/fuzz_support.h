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

namespace fuzz_support {

// A fresh directory for the data files of the fuzzer's runs, removed when the fuzzer ends.
inline const std::filesystem::path& scratch_data_dir() {
  static const std::filesystem::path dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "amoba-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_data_dir(), ec);
    });
    return std::filesystem::path(templ);
  }();
  return dir;
}

inline void write_data_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(scratch_data_dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The loaders' error lines would flood the fuzzer's output; the fuzzer reports on standard error.
inline void silence_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace fuzz_support
