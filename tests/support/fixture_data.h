// A small, valid data set written into a temporary directory, so that runs do not depend on the artwork.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace flow_test {

// The colours of the fixture's pictures.
namespace colour {
constexpr std::uint8_t kPlayerPiece = 10;    // the menu's P rectangle
constexpr std::uint8_t kComputerPiece = 12;  // the menu's N rectangle
constexpr std::uint8_t kEmptyCell = 3;       // the menu's M rectangle
constexpr std::uint8_t kMenu = 40;
constexpr std::uint8_t kBoard = 1;
constexpr std::uint8_t kOpening = 50;
constexpr std::uint8_t kPlayerWon = 20;
constexpr std::uint8_t kComputerWon = 21;
constexpr std::uint8_t kDraw = 22;
}  // namespace colour

struct FixtureOptions {
  std::optional<std::string> description = std::string("Amoba\r\nA description.\r\n");  // nothing: no file
  bool result_pictures = true;
  bool tiny_pictures = false;  // packed pictures of one pixel each, which change nothing else on the screen
};

// The palette entry of each index in the fixture's palette file.
platform::Rgb fixture_palette(int index);

// The pictures as screens (before packing).
std::array<std::uint8_t, platform::kScreenPixels> fixture_menu_screen();
std::array<std::uint8_t, platform::kScreenPixels> fixture_board_screen();

class FixtureData {
 public:
  explicit FixtureData(const FixtureOptions& options = {});
  ~FixtureData();
  FixtureData(const FixtureData&) = delete;
  FixtureData& operator=(const FixtureData&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path dir_;
};

// A fresh empty temporary directory, removed by the caller.
std::filesystem::path make_temp_dir(const std::string& tag);

}  // namespace flow_test
