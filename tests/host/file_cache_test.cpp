// The cache of the files a run reads: a file read again is served from the bytes it holds, with the same
// results for each call as the system gives, and a file that changed is read anew.
#include "host/file_cache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// What a loader sees reading the file in blocks of 512: each block's bytes, its error and the position after
// it, until a short block; then the close's result.
struct Seen {
  int open_error = 0;
  std::int64_t size = 0;
  std::vector<std::string> blocks;
  std::vector<int> errors;
  std::vector<std::int64_t> positions;
  int close_error = 0;
  bool operator==(const Seen&) const = default;
};

template <typename Open, typename ReadBlock, typename Position, typename Size, typename Close>
Seen seen(const std::string& path, Open open, ReadBlock read, Position position, Size size, Close close) {
  Seen s;
  const host::Opened o = open(path);
  s.open_error = o.error;
  if (o.handle < 0) return s;
  s.size = size(o.handle);
  for (int k = 0; k < 100; ++k) {
    std::array<std::uint8_t, 512> block{};
    const host::Read r = read(o.handle, block);
    s.blocks.emplace_back(reinterpret_cast<const char*>(block.data()), r.bytes);
    s.errors.push_back(r.error);
    s.positions.push_back(position(o.handle));
    if (r.error != 0 || r.bytes < block.size()) break;
  }
  s.close_error = close(o.handle);
  return s;
}

Seen by_the_system(const std::string& path) {
  return seen(path, host::open_for_reading, host::read_up_to, host::file_position, host::file_size,
              host::close_file);
}

Seen by_the_cache(host::FileCache& cache, const std::string& path) {
  return seen(
      path, [&](const std::string& p) { return cache.open(p); },
      [&](int h, std::span<std::uint8_t> b) { return cache.read(h, b); },
      [&](int h) { return cache.position(h); }, [&](int h) { return cache.size(h); },
      [&](int h) { return cache.close(h); });
}

TEST(FileCache, ReadsAgainAsTheSystemDoesWithoutTheSystem) {
  TempDir dir{"file-cache"};
  std::string bytes;
  for (int i = 0; i < 1300; ++i) bytes += static_cast<char>(i * 7);
  struct Case {
    const char* name;
    std::string content;  // nothing: no file there
    bool made;
  };
  const std::vector<Case> cases = {
      {"Blocks", bytes, true},
      {"ExactlyTwoBlocks", bytes.substr(0, 1024), true},
      {"Empty", "", true},
      {"Missing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / c.name).string();
    if (c.made) write_file(path, c.content);
    host::FileCache cache;
    const Seen system = by_the_system(path);
    EXPECT_EQ(by_the_cache(cache, path), system);
    // Served from the bytes held: a second reading is the same.
    EXPECT_EQ(by_the_cache(cache, path), system);
  }
  // A directory opens and its first read fails, as the system's does.
  host::FileCache cache;
  EXPECT_EQ(by_the_cache(cache, dir.path().string()), by_the_system(dir.path().string()));
}

TEST(FileCache, AFileHeldIsServedWithoutASystemCallAndAChangedOneIsReadAnew) {
  TempDir dir{"file-cache"};
  const std::string path = (dir.path() / "picture").string();
  write_file(path, std::string(700, 'a'));
  host::FileCache cache;
  const host::Opened first = cache.open(path);
  ASSERT_GE(first.handle, host::FileCache::kFirstHandle) << "a file read whole is the cache's";
  EXPECT_EQ(cache.close(first.handle), 0);
  // Held: served even with no handle left to open a file with.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit none = old;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const host::Opened again = cache.open(path);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  ASSERT_GE(again.handle, 0);
  EXPECT_EQ(cache.size(again.handle), 700);
  EXPECT_EQ(cache.close(again.handle), 0);
  // Written anew: the new bytes.
  write_file(path, std::string(300, 'b'));
  EXPECT_EQ(by_the_cache(cache, path), by_the_system(path));
  EXPECT_EQ(by_the_cache(cache, path).blocks.front(), std::string(300, 'b'));
}

// A text of several lines written where only part of it fits keeps the whole lines that fit.
TEST(LineFile, AWriteCutShortKeepsItsWholeLines) {
  TempDir dir{"line-file"};
  const std::string path = (dir.path() / "t.jsonl").string();
  host::LineFile file;
  ASSERT_EQ(file.open(path), 0);
  ASSERT_TRUE(file.write("first\n"));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  struct sigaction was {};
  struct sigaction quiet {};
  quiet.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &quiet, &was);
  EXPECT_FALSE(file.write("second\nthird\nfourth\n"));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  sigaction(SIGXFSZ, &was, nullptr);
  EXPECT_NE(file.close(), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "first\nsecond\nthird\n");
}

}  // namespace
