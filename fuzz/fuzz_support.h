// Shared by the fuzz targets of the loaders: a scratch data directory for the run and a quiet standard
// output.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_support {

// Removes the scratch directories of fuzzer processes that are gone: a process that crashed, timed out or
// was stopped by the fork mode's parent never ran its exit handlers. Their names hold their process ids.
inline void remove_stale_scratch_dirs() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = "amoba-fuzz-";
    if (name.rfind(prefix, 0) != 0) continue;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos) continue;
    const std::string pid = name.substr(prefix.size(), dash - prefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
}

inline void remove_scratch_data_dir();

// A fresh directory for the data files of the fuzzer's runs, removed when the fuzzer ends (or, when it
// cannot end cleanly, by the next fuzzer that starts).
inline const std::filesystem::path& scratch_data_dir() {
  static const std::filesystem::path dir = [] {
    remove_stale_scratch_dirs();
    std::string templ =
        (std::filesystem::temp_directory_path() / ("amoba-fuzz-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    return std::filesystem::path(templ);
  }();
  // Registered once the path is made, so that the removal runs before the path itself is destroyed.
  static const bool removed_at_exit = std::atexit(remove_scratch_data_dir) == 0;
  static_cast<void>(removed_at_exit);
  return dir;
}

inline void remove_scratch_data_dir() {
  std::error_code ec;
  std::filesystem::remove_all(scratch_data_dir(), ec);
}

inline void write_data_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(scratch_data_dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Copies one of the game's data files from the source tree into the scratch directory (a font, so that
// text is drawn in the stroked font rather than the built-in one).
inline void copy_font(const char* name) {
  std::error_code ec;
  std::filesystem::copy_file(std::filesystem::path(AMOBA_SOURCE_DIR) / "data" / name,
                             scratch_data_dir() / name, std::filesystem::copy_options::overwrite_existing,
                             ec);
}

// The loaders' error lines would flood the fuzzer's output; the fuzzer reports on standard error.
inline void silence_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace fuzz_support
