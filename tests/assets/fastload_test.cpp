/*
 * Checks a reader that delivers a file byte by byte from a buffer of 512 bytes. FASTASSIGN names
 * the file and clears the end flag, FASTRESET opens it and fills the first block, FASTREAD hands
 * out bytes and refills the buffer, FASTEOF tells whether the last byte is out, and FASTCLOSE ends
 * the cycle. BMAX is the number of bytes in the buffer and BCOUNT the number already delivered. A
 * failed reset does not stop the program: it leaves its code in unit.FASTRESULT, which all records
 * share, and a later read or close turns it into a fatal exit.
 */
#include "assets/fastload.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/data_files.h"

namespace {

using assets::FASTASSIGN;
using assets::FASTCLOSE;
using assets::FASTEOF;
using assets::FASTFILE;
using assets::FASTREAD;
using assets::FASTRESET;
using testing_support::counting_bytes;
using testing_support::run_to_exit;
using testing_support::TempDir;

// Supplies the temporary data directory and the headless machine; the alias below gives the death
// tests a suite name of their own on the same fixture.
class Fastload : public testing_support::DataDirTest {};
using FastloadDeathTest = Fastload;

struct SizeCase {
  std::size_t size;
  // After FASTRESET: the bytes buffered.
  int first_block;
  // GoogleTest finds this friend by argument lookup and prints the size in its messages instead of
  // the struct's raw bytes.
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.size << " bytes"; }
};

class FastloadSizes : public Fastload, public ::testing::WithParamInterface<SizeCase> {};

// EOF turns true exactly with the file's last byte (at once for an empty file), never earlier, and every
// byte arrives in order.
TEST_P(FastloadSizes, EofComesWithTheLastByte) {
  const SizeCase c = GetParam();
  const auto content = counting_bytes(c.size);
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", content));
  FASTRESET(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 0);
  EXPECT_EQ(f.STATE, 'R');
  EXPECT_EQ(f.SIZE, static_cast<std::int32_t>(c.size));
  // The first block is the smaller of the file's size and 512: 511 bytes give 511, and 1500 give
  // 512.
  EXPECT_EQ(f.BMAX, c.first_block);
  EXPECT_EQ(f.BCOUNT, 0);
  EXPECT_EQ(FASTEOF(f), c.size == 0);
  // k is the number of bytes read so far, so byte k is content[k - 1]. The end flag is checked
  // after each read, which catches one that turns true too early as well as one that comes late.
  for (std::size_t k = 1; k <= c.size; ++k) {
    std::uint8_t b = 0xEE;
    FASTREAD(f, b);
    ASSERT_EQ(b, content[k - 1]) << "byte " << k;
    ASSERT_EQ(FASTEOF(f), k == c.size) << "after byte " << k;
  }
  FASTCLOSE(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 0);
  EXPECT_EQ(f.STATE, 'C');
}

// The sizes lie around the block boundary: empty, one byte, one below, exact, one above, two full
// blocks, and 1500, which is two blocks and 476 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, FastloadSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{1, 1}, SizeCase{511, 511},
                                           SizeCase{512, 512}, SizeCase{513, 512}, SizeCase{1024, 512},
                                           SizeCase{1500, 512}),
                         [](const auto& i) { return "Bytes" + std::to_string(i.param.size); });

TEST_F(Fastload, FullLastBlockEndsWithoutAnotherRead) {
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", counting_bytes(512)));
  FASTRESET(unit, f);
  std::uint8_t b = 0;
  for (int k = 0; k < 512; ++k) FASTREAD(f, b);
  // The position told the end: the buffer is the first block, wholly delivered, not a refilled one.
  EXPECT_TRUE(FASTEOF(f));
  EXPECT_EQ(f.BMAX, 512);
  EXPECT_EQ(f.BCOUNT, 512);
  FASTCLOSE(unit, f);
}

TEST_F(Fastload, ByteAfterAFullBlockComesFromARefill) {
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", counting_bytes(513)));
  FASTRESET(unit, f);
  std::uint8_t b = 0;
  for (int k = 0; k < 512; ++k) FASTREAD(f, b);
  EXPECT_FALSE(FASTEOF(f));
  FASTREAD(f, b);
  // Byte 513 has index 512, and 512 - 2 * 251 = 10. The refill brought in that single byte, so
  // both counters are 1.
  EXPECT_EQ(b, 512 % 251);
  EXPECT_EQ(f.BMAX, 1);
  EXPECT_EQ(f.BCOUNT, 1);
  EXPECT_TRUE(FASTEOF(f));
  FASTCLOSE(unit, f);
}

TEST_F(Fastload, ReadsAfterTheEndDeliverZeroAndKeepEof) {
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", {0x7F}));
  FASTRESET(unit, f);
  std::uint8_t b = 0;
  FASTREAD(f, b);
  EXPECT_EQ(b, 0x7F);
  for (int k = 0; k < 3; ++k) {
    // Preset to a value other than zero, so the check shows that the read stored a zero and did
    // not just leave b alone.
    b = 0xEE;
    FASTREAD(f, b);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(FASTEOF(f));
    // BMAX must remain a valid count for the 512-byte buffer, even after reads that had nothing to
    // fetch.
    EXPECT_GE(f.BMAX, 0);
    EXPECT_LE(f.BMAX, 512);
  }
  FASTCLOSE(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 0);
}

TEST_F(Fastload, FailedResetLeavesTheRecordClosedAndReadsNothing) {
  FASTFILE f;
  FASTASSIGN(f, dir.file("missing.bin"));
  FASTRESET(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 2);
  EXPECT_EQ(f.STATE, 'C');
  // The failed reset does not raise the end flag; the first read does. A loop that tests FASTEOF
  // before reading therefore gets one zero byte before it stops.
  EXPECT_FALSE(FASTEOF(f));
  std::uint8_t b = 0xEE;
  FASTREAD(f, b);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(FASTEOF(f));
  EXPECT_EQ(f.BMAX, 0);
  FASTREAD(f, b);
  EXPECT_EQ(b, 0);

  // unit.FASTRESULT keeps the failure until the next reset or close; the next successful one clears it.
  FASTFILE g;
  FASTASSIGN(g, dir.write("data.bin", counting_bytes(3)));
  EXPECT_EQ(unit.FASTRESULT, 2);
  FASTRESET(unit, g);
  EXPECT_EQ(unit.FASTRESULT, 0);
  FASTRESET(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 2);
  // The result belongs to the latest reset or close, not to a record: closing g clears the failure
  // that f left. f itself is not closed here, because closing it after a failed reset would end
  // the program.
  FASTCLOSE(unit, g);
  EXPECT_EQ(unit.FASTRESULT, 0);
}

TEST_F(Fastload, ReopenAfterCloseKeepsEof) {
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", {1, 2}));
  FASTRESET(unit, f);
  std::uint8_t b = 0;
  FASTREAD(f, b);
  FASTREAD(f, b);
  ASSERT_TRUE(FASTEOF(f));
  FASTCLOSE(unit, f);
  FASTRESET(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 0);
  EXPECT_EQ(f.STATE, 'R');
  EXPECT_TRUE(FASTEOF(f));  // only FASTASSIGN clears it
  // The flag is stale, but the buffer has been filled afresh, so reading starts again at the first
  // byte.
  EXPECT_EQ(f.BMAX, 2);
  FASTREAD(f, b);
  EXPECT_EQ(b, 1);
  FASTCLOSE(unit, f);
  FASTASSIGN(f, dir.file("data.bin"));
  EXPECT_FALSE(FASTEOF(f));
}

// A reopened record keeps its end flag, but the file is read on: the byte after the first block comes from
// a refill, not from the end.
TEST_F(Fastload, ReopenedRecordWithEofStillRefills) {
  // 600 bytes need one refill: 512 and then 88. If the refill heeded the old flag, byte 513 would
  // come back as 0 instead of 10.
  const auto content = counting_bytes(600);
  FASTFILE f;
  FASTASSIGN(f, dir.write("data.bin", content));
  FASTRESET(unit, f);
  std::uint8_t b = 0;
  for (std::size_t k = 0; k < content.size(); ++k) FASTREAD(f, b);
  ASSERT_TRUE(FASTEOF(f));
  FASTCLOSE(unit, f);
  FASTRESET(unit, f);
  ASSERT_TRUE(FASTEOF(f));
  for (std::size_t k = 0; k < content.size(); ++k) {
    b = 0xEE;
    FASTREAD(f, b);
    ASSERT_EQ(b, content[k]) << "byte " << k + 1;
  }
  EXPECT_EQ(f.BMAX, 600 - 512);
  EXPECT_TRUE(FASTEOF(f));
  FASTCLOSE(unit, f);
}

TEST_F(Fastload, KeepsTheWholePathAndTheShortName) {
  // A data directory deeper than the 79 characters the name field keeps.
  const auto deep = dir.path() / std::string(60, 'd') / std::string(60, 'e');
  std::filesystem::create_directories(deep);
  const std::string path = (deep / "data.bin").string();
  TempDir::write_to(path, {42});
  FASTFILE f;
  FASTASSIGN(f, path);
  // The name field is cut to 79 characters, yet the reset below succeeds, so the file must be
  // opened by the full path kept elsewhere.
  EXPECT_EQ(std::string(f.FVAR.NAME.data()), path.substr(0, 79));
  FASTRESET(unit, f);
  EXPECT_EQ(unit.FASTRESULT, 0);
  std::uint8_t b = 0;
  FASTREAD(f, b);
  EXPECT_EQ(b, 42);
  FASTCLOSE(unit, f);
}

TEST_F(Fastload, FirstReadFailureIsKeptAndTheNextReadEndsTheProgram) {
  // A directory opens but cannot be read.
  FASTFILE f;
  FASTASSIGN(f, dir.path().string());
  FASTRESET(unit, f);
  // The error comes from filling the first block, not from opening. That is why the state is 'R'
  // here, while a missing file leaves 'C'.
  EXPECT_EQ(unit.FASTRESULT, EISDIR);
  EXPECT_EQ(f.STATE, 'R');
  EXPECT_EQ(f.BMAX, 0);
  EXPECT_EQ(f.BCOUNT, 0);
  EXPECT_FALSE(FASTEOF(f));
  ::testing::internal::CaptureStderr();
  std::uint8_t b = 0;
  try {
    FASTREAD(f, b);
    // Reached only if the read comes back, which would mean that the kept error was lost.
    ADD_FAILURE() << "FASTREAD returned";
  } catch (const host::ProgramExit& e) {
    EXPECT_EQ(e.code, host::exit_code::kDataFile);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "amoba: cannot read " + dir.path().string() + ": Is a directory\n");
}

TEST_F(Fastload, FatalErrorLeavesTheGraphicsScreen) {
  m().graphics_mode = true;
  ASSERT_FALSE(backend.enter_graphics(m()));
  // Graphics must really be on before the error, or the two checks at the end would pass without
  // the fatal path having done anything.
  ASSERT_TRUE(observed.in_graphics);
  FASTFILE f;
  FASTASSIGN(f, dir.file("fokep.tom"));
  FASTRESET(unit, f);
  ::testing::internal::CaptureStderr();
  // Closing a record whose reset failed is fatal, and the machine and the backend must both have
  // left graphics by the time the exception arrives.
  EXPECT_THROW(FASTCLOSE(unit, f), host::ProgramExit);
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(m().graphics_mode);
  EXPECT_FALSE(observed.in_graphics);
}

// Each case runs in a child process, since run_to_exit does not return. The patterns are anchored
// at both ends, so the message must be the child's entire error output.
TEST_F(FastloadDeathTest, MisuseAndMissingFilesEndTheProgramNamingTheFile) {
  const std::string data = dir.write("data.bin", counting_bytes(10));
  const std::string missing = dir.file("fokep.tom");
  const auto reset_twice = [&] {
    FASTFILE f;
    FASTASSIGN(f, data);
    FASTRESET(unit, f);
    FASTRESET(unit, f);
  };
  const auto close_twice = [&] {
    FASTFILE f;
    FASTASSIGN(f, data);
    FASTRESET(unit, f);
    FASTCLOSE(unit, f);
    FASTCLOSE(unit, f);
  };
  const auto close_unopened = [&] {
    FASTFILE f;
    FASTASSIGN(f, data);
    FASTCLOSE(unit, f);
  };
  const auto missing_file = [&] {
    FASTFILE f;
    FASTASSIGN(f, missing);
    FASTRESET(unit, f);
    std::uint8_t b = 0;
    // A hundred reads from the file that was not opened are survived; it is the close that ends
    // the program, with the error of the open.
    for (int k = 0; k < 100; ++k) FASTREAD(f, b);
    FASTCLOSE(unit, f);
  };
  const auto exits_3 = ::testing::ExitedWithCode(host::exit_code::kDataFile);
  EXPECT_EXIT(run_to_exit(reset_twice), exits_3, "^amoba: " + data + ": file reset twice\n$");
  EXPECT_EXIT(run_to_exit(close_twice), exits_3, "^amoba: " + data + ": file closed twice\n$");
  EXPECT_EXIT(run_to_exit(close_unopened), exits_3,
              "^amoba: " + data + ": file closed before it was opened\n$");
  EXPECT_EXIT(run_to_exit(missing_file), exits_3,
              "^amoba: cannot open " + missing + ": No such file or directory\n$");
}

}  // namespace
