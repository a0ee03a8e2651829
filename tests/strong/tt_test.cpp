// The strong core's transposition table: what goes in comes out, mate
// scores by distance from the node, replacement by depth and age, the key
// check against torn and foreign entries, and how full it is.
#include "strong/tt.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmorant::strong::testing {
namespace {

// Keys that share the cluster of a first one.
std::vector<Key> KeysOfOneCluster(const TranspositionTable& table, int count) {
    std::vector<Key> keys = {0x9E3779B97F4A7C15ULL};
    for (Key k = keys[0] + 1; int(keys.size()) < count; k += 0x1000193ULL)
        if (table.EntriesOf(k) == table.EntriesOf(keys[0])) keys.push_back(k);
    return keys;
}

TEST(StrongTT, GivesBackWhatWasStoredAndNothingElse) {
    TranspositionTable table(1);
    const Key key = 0x0123456789ABCDEFULL;
    TTData data;
    EXPECT_FALSE(table.Probe(key, data));
    const Move move(kE7, kE8, Move::kPromotion, kKnight);
    table.Store(key, move, -1234, 567, 12, kBoundLower);
    ASSERT_TRUE(table.Probe(key, data));
    EXPECT_EQ(data.move, move);
    EXPECT_EQ(data.score, -1234);
    EXPECT_EQ(data.eval, 567);
    EXPECT_EQ(data.depth, 12);
    EXPECT_EQ(data.bound, kBoundLower);
    table.Store(key, Move::None(), 31999, kNoValue, TranspositionTable::kMinDepth, kBoundExact);
    ASSERT_TRUE(table.Probe(key, data));
    EXPECT_EQ(data.move, move) << "a result without a move keeps the stored one";
    EXPECT_EQ(data.score, 31999);
    EXPECT_EQ(data.eval, kNoValue);
    EXPECT_EQ(data.depth, TranspositionTable::kMinDepth);

    // Another key of the same cluster finds nothing; a key 0 is no entry.
    EXPECT_FALSE(table.Probe(KeysOfOneCluster(table, 2)[1] ^ 1, data));
    EXPECT_FALSE(table.Probe(0, data));
    table.Clear();
    EXPECT_FALSE(table.Probe(key, data));
}

TEST(StrongTT, StoresMateScoresByTheirDistanceFromTheNode) {
    // A mate in 5 plies from a node at ply 3 is a mate at ply 8 of the
    // root; found again at ply 7 of another search, a mate at ply 12.
    EXPECT_EQ(ScoreFromTT(ScoreToTT(MateIn(8), 3), 7), MateIn(12));
    EXPECT_EQ(ScoreFromTT(ScoreToTT(MatedIn(8), 3), 7), MatedIn(12));
    EXPECT_EQ(ScoreToTT(MateIn(8), 3), MateIn(5));
    EXPECT_EQ(ScoreFromTT(ScoreToTT(250, 3), 7), 250);
    EXPECT_EQ(ScoreFromTT(ScoreToTT(-kMateInMaxPly + 1, 3), 7), -kMateInMaxPly + 1);
}

// An entry whose two words come from different stores (one thread writing
// while another reads), or whose words were changed, fails its key check.
TEST(StrongTT, NeverTrustsATornEntry) {
    TranspositionTable table(1);
    const std::vector<Key> keys = KeysOfOneCluster(table, 2);
    table.Store(keys[0], Move(kE2, kE4), 10, 20, 5, kBoundExact);
    TranspositionTable::Entry* entries = table.EntriesOf(keys[0]);
    const std::uint64_t check = entries[0].check.load();
    const std::uint64_t data = entries[0].data.load();
    table.Store(keys[1], Move(kD2, kD4), 30, 40, 6, kBoundExact);
    TTData out;
    ASSERT_TRUE(table.Probe(keys[1], out));

    // The first store's check word with the second's data, or the other
    // way round: the second key is not found, the first only in its own
    // entry.
    const std::uint64_t check1 = entries[1].check.load(), data1 = entries[1].data.load();
    entries[1].check.store(check);
    EXPECT_FALSE(table.Probe(keys[1], out));
    entries[1].check.store(check1);
    entries[1].data.store(data);
    EXPECT_FALSE(table.Probe(keys[1], out));
    entries[0].data.store(data1);
    EXPECT_FALSE(table.Probe(keys[0], out));
    entries[0].data.store(data);
    ASSERT_TRUE(table.Probe(keys[0], out));
    EXPECT_EQ(out.score, 10);
    entries[1].data.store(data1 ^ 0x10000);  // one bit of the score
    EXPECT_FALSE(table.Probe(keys[1], out));
    entries[1].data.store(data1);
    EXPECT_TRUE(table.Probe(keys[1], out));
}

TEST(StrongTT, ReplacesTheShallowestAndOldestEntriesFirst) {
    TranspositionTable table(1);
    const std::vector<Key> keys = KeysOfOneCluster(table, 7);
    TTData out;

    // A full cluster of this search: the shallowest entry goes.
    for (int i = 0; i < 4; i++) table.Store(keys[i], Move(kA2, kA3), 0, 0, 10 + i, kBoundExact);
    table.Store(keys[4], Move(kA2, kA3), 0, 0, 1, kBoundUpper);
    EXPECT_FALSE(table.Probe(keys[0], out));
    for (int i : {1, 2, 3, 4}) EXPECT_TRUE(table.Probe(keys[i], out)) << i;

    // Two searches later the deep entries count for less than a fresh
    // shallow one: the oldest shallowest goes first.
    table.NewSearch();
    table.NewSearch();
    table.Store(keys[4], Move(kA2, kA3), 0, 0, 2, kBoundUpper);  // refreshed
    table.Store(keys[5], Move(kA2, kA3), 0, 0, 0, kBoundUpper);
    EXPECT_FALSE(table.Probe(keys[1], out));
    EXPECT_TRUE(table.Probe(keys[4], out));
    table.Store(keys[6], Move(kA2, kA3), 0, 0, 0, kBoundUpper);
    EXPECT_FALSE(table.Probe(keys[2], out));
    EXPECT_TRUE(table.Probe(keys[5], out));

    // Within a search a deeper result of the same position stays unless
    // the new one is exact.
    table.Store(keys[3], Move(kA2, kA3), 0, 0, 13, kBoundUpper);
    table.Store(keys[3], Move(kB2, kB3), 99, 0, 4, kBoundLower);
    ASSERT_TRUE(table.Probe(keys[3], out));
    EXPECT_EQ(out.depth, 13);
    table.Store(keys[3], Move(kB2, kB3), 99, 0, 4, kBoundExact);
    ASSERT_TRUE(table.Probe(keys[3], out));
    EXPECT_EQ(out.depth, 4);
    table.Store(keys[3], Move(kA2, kA3), 0, 0, 13, kBoundUpper);
    table.NewSearch();
    table.Store(keys[3], Move(kB2, kB3), 99, 0, 4, kBoundLower);
    ASSERT_TRUE(table.Probe(keys[3], out));
    EXPECT_EQ(out.depth, 4);
    EXPECT_EQ(out.move, Move(kB2, kB3));
}

TEST(StrongTT, CountsTheEntriesOfTheCurrentSearchAndResizes) {
    TranspositionTable table(2);
    EXPECT_EQ(table.Megabytes(), 2u);
    EXPECT_EQ(table.HashFull(), 0);
    Key key = 1;
    for (int i = 0; i < 400000; i++) {
        key = key * 6364136223846793005ULL + 1442695040888963407ULL;
        table.Store(key, Move(kE2, kE4), 0, 0, 1, kBoundExact);
    }
    EXPECT_GT(table.HashFull(), 900);
    table.NewSearch();
    EXPECT_EQ(table.HashFull(), 0) << "entries of an earlier search do not count";
    TTData out;
    EXPECT_TRUE(table.Probe(key, out)) << "but they are still there";
    ASSERT_TRUE(table.Resize(4));
    EXPECT_EQ(table.Megabytes(), 4u);
    EXPECT_FALSE(table.Probe(key, out));
    EXPECT_EQ(table.HashFull(), 0);
}

}  // namespace
}  // namespace velmorant::strong::testing
