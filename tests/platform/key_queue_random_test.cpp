/*
 * Checks the order and capacity of the key queue, and the random generator's exact sequence and
 * seeding.
 */
#include <gtest/gtest.h>

#include "platform/key_queue.h"
#include "platform/random.h"

namespace {

using platform::KeyQueue;
using platform::KeyStroke;

TEST(KeyQueue, KeyWithoutCharacterGivesZeroThenScanCode) {
  KeyQueue q;
  q.push(KeyStroke{0, 68});  // F10
  q.push(KeyStroke{'j', 0x24});
  ASSERT_TRUE(q.pending());
  EXPECT_EQ(q.read(), 0);
  // The key is still pending after its zero, since its scan code is yet to be read. The 'j' below
  // gives one value only, and its 0x24 is never returned.
  ASSERT_TRUE(q.pending());
  EXPECT_EQ(q.read(), 68);
  EXPECT_EQ(q.read(), 'j');
  EXPECT_FALSE(q.pending());
}

TEST(KeyQueue, HoldsFifteenKeysAndDropsFurtherOnes) {
  KeyQueue q;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.push(KeyStroke{static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_FALSE(q.push(KeyStroke{'z', 0}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(q.read(), 'a' + i);
  EXPECT_FALSE(q.pending());
  EXPECT_TRUE(q.push(KeyStroke{'z', 0}));
}

TEST(Random, FirstValuesFromSeedZero) {
  platform::Random r;
  // seed := seed * 134775813 + 1; result (seed div 65536) mod n.
  EXPECT_EQ(r.next(2), 0u);  // seed 1
  EXPECT_EQ(r.seed, 1u);
  // The seed is now 134775814, whose upper 16 bits are 2056.
  EXPECT_EQ(r.next(65536), (134775814u >> 16) % 65536);
  std::uint32_t s = 0;
  platform::Random q;
  for (int i = 0; i < 100; ++i) {
    s = s * 134775813u + 1u;
    EXPECT_EQ(q.next(7), (s >> 16) % 7);
  }
}

TEST(Random, ReseedPacksTimeOfDay) {
  platform::Random r;
  r.reseed(platform::TimeOfDay{13, 45, 27, 99});
  // Seconds and hundredths form the high word, 7011, and hours and minutes the low word, 3373.
  EXPECT_EQ(r.seed, ((27u * 256 + 99) << 16) | (13u * 256 + 45));
}

}  // namespace
