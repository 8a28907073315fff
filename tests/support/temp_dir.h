// A fresh directory under the system's temporary directory for one test, removed with everything in it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
 public:
  explicit TempDir(const std::string& name = "test") {
    std::string templ = (std::filesystem::temp_directory_path() / ("amoba-" + name + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes the file into the directory; returns its path.
  std::string write(const std::string& name, const Bytes& bytes) const {
    const std::string p = file(name);
    write_to(p, bytes);
    return p;
  }
  static void write_to(const std::string& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
