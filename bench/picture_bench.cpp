// The packed picture loader: a whole screen from a file through the buffered reader, from memory, and the
// packer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/picture.h"
#include "backends/headless/headless_backend.h"
#include "platform/data_dir.h"
#include "platform/machine.h"

namespace {

using Pixels = std::array<std::uint8_t, platform::kScreenPixels>;

// A screen like the game's pictures: bands of one colour with a speckle of others.
Pixels sample_screen() {
  Pixels s{};
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t x = i % 320;
    const std::size_t y = i / 320;
    // About one pixel in 97 is speckle, the rest are eight bands of 25 rows: at x 12, y 1 the sum
    // is 84 + 13 = 97, so that pixel gets 12 while its neighbours get band colour 0. The % 251
    // keeps x, up to 319, within a byte.
    s[i] = static_cast<std::uint8_t>((x * 7 + y * 13) % 97 == 0 ? x % 251 : y / 25);
  }
  return s;
}

void BM_KbeFromFile(benchmark::State& state) {
  // mkdtemp writes the real name over the X's in place, so the string must be writable and names
  // the directory afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "amoba-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const Pixels screen = sample_screen();
  const auto file = assets::pack_picture(screen);
  {
    // The stream's own block closes it, so the whole file is written out before the first load.
    std::ofstream out(std::filesystem::path(dir) / "tabla.tom", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  backends::headless::HeadlessBackend backend;
  {
    // Ends with its block, before the directory it reads from is removed and before the backend it
    // points to.
    platform::Machine machine(&backend);
    machine.data_dir = dir;
    assets::FastLoad unit;
    for (auto _ : state) {
      assets::KBE(unit, "tabla.tom");
      benchmark::DoNotOptimize(machine.screen.pixels.data());
    }
  }
  // Counts packed bytes, not the 64 000 pixels, as the decode from memory below does, so the two
  // rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KbeFromFile);

void BM_DecodeFromMemory(benchmark::State& state) {
  // Packed once outside the loop, so only decoding is timed.
  const auto file = assets::pack_picture(sample_screen());
  Pixels out{};
  for (auto _ : state) {
    assets::decode_picture(file, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeFromMemory);

void BM_Pack(benchmark::State& state) {
  const Pixels screen = sample_screen();
  // Each pass also pays for creating and releasing the packed result.
  for (auto _ : state) benchmark::DoNotOptimize(assets::pack_picture(screen));
}
BENCHMARK(BM_Pack);

}  // namespace
