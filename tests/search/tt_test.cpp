// The transposition table: what a probe answers for each stored bound and
// depth, the separation of the two sides, and the exact slot layout.
#include "search/tt.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmorant {
namespace {

constexpr std::uint64_t kKey1 = 0x0123456789ABCDEFull;
constexpr std::uint64_t kKey2 = 0xFEDCBA9876543210ull;

class TranspositionTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTEnabled = 1;
        ClearHashTables();
    }
    void TearDown() override {
        TTEnabled = 1;
        ClearHashTables();
    }

    // Stores a score of the given bound type at depth 5 for White.
    static void StoreBound(int bound, int score) {
        // The window classifies the score: below it, above it or inside it.
        const int alpha = bound == kBoundUpper ? score : score - 1;
        const int beta = bound == kBoundLower ? score : score + 1;
        StoreHash(kKey1, kKey2, 3, 5, 12, 28, score, alpha, beta, 0);
    }
};

struct ProbeCase {
    const char* name;
    int bound;        // type stored at depth 5, score 100
    int d;            // probe depth
    int alpha, beta;  // probe window
    int expected;     // answer
    int alphaAfter, betaAfter;
};

TEST_F(TranspositionTableTest, ProbeAnswersByBoundDepthAndWindow) {
    const ProbeCase cases[] = {
        // Exact, deep enough: the score whatever the window.
        {"exact d3", kBoundExact, 3, -50, 50, kProbeExact, 100, 50},
        {"exact d5", kBoundExact, 5, 500, 600, kProbeExact, 100, 600},
        // Exact, one or two plies short: only the null-move hint, and only below beta.
        {"exact d6 below beta", kBoundExact, 6, 0, 200, kProbeNoNull, 0, 200},
        {"exact d7 below beta", kBoundExact, 7, 0, 200, kProbeNoNull, 0, 200},
        {"exact d6 at beta", kBoundExact, 6, 0, 100, kProbeMiss, 0, 100},
        {"exact d8", kBoundExact, 8, 0, 200, kProbeMiss, 0, 200},
        // Upper bound: cuts only when at most alpha.
        {"upper at alpha", kBoundUpper, 5, 100, 300, kProbeUpper, 100, 300},
        {"upper below alpha", kBoundUpper, 4, 150, 300, kProbeUpper, 100, 300},
        {"upper above alpha", kBoundUpper, 5, 50, 300, kProbeMiss, 50, 300},
        {"upper too shallow", kBoundUpper, 7, 150, 300, kProbeNoNull, 150, 300},
        // Lower bound: cuts only when at least beta, never gives the hint.
        {"lower at beta", kBoundLower, 5, -300, 100, kProbeLower, -300, 100},
        {"lower above beta", kBoundLower, 2, -300, 40, kProbeLower, -300, 100},
        {"lower below beta", kBoundLower, 5, -300, 150, kProbeMiss, -300, 150},
        {"lower too shallow", kBoundLower, 6, -300, 40, kProbeMiss, -300, 40},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearHashTables();
        StoreBound(c.bound, 100);
        int alpha = c.alpha, beta = c.beta;
        EXPECT_EQ(ProbeHash(kKey1, kKey2, c.d, alpha, beta, 0), c.expected);
        EXPECT_EQ(alpha, c.alphaAfter);
        EXPECT_EQ(beta, c.betaAfter);
    }
}

TEST_F(TranspositionTableTest, StoreClassifiesAgainstTheEntryWindow) {
    StoreHash(kKey1, kKey2, 1, 2, 0, 0, -10, -10, 10, 0);
    EXPECT_EQ(PackedBound(TranspositionTable[0][TTIndex(kKey2)].packed), kBoundUpper);
    StoreHash(kKey1, kKey2, 1, 2, 0, 0, 10, -10, 10, 0);
    EXPECT_EQ(PackedBound(TranspositionTable[0][TTIndex(kKey2)].packed), kBoundLower);
    StoreHash(kKey1, kKey2, 1, 2, 0, 0, 9, -10, 10, 0);
    EXPECT_EQ(PackedBound(TranspositionTable[0][TTIndex(kKey2)].packed), kBoundExact);
}

TEST_F(TranspositionTableTest, SwitchedOffTableNeitherAnswersNorStores) {
    StoreBound(kBoundExact, 100);
    TTEnabled = 0;
    int alpha = -5, beta = 5;
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 1, alpha, beta, 0), kProbeMiss);
    EXPECT_EQ(alpha, -5);
    StoreHash(kKey1, kKey2, 3, 5, 12, 28, 777, -1000, 1000, 1);
    TTEnabled = 1;
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 1, alpha, beta, 1), kProbeMiss);
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 1, alpha, beta, 0), kProbeExact);
    EXPECT_EQ(alpha, 100);
}

TEST_F(TranspositionTableTest, SidesToMoveAreKeptApart) {
    StoreHash(kKey1, kKey2, 3, 5, 12, 28, 100, 0, 200, 0);
    int alpha = 0, beta = 200;
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 5, alpha, beta, 1), kProbeMiss);
    StoreHash(kKey1, kKey2, 3, 5, 12, 28, -300, 0, 200, 1);
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 5, alpha, beta, 0), kProbeExact);
    EXPECT_EQ(alpha, 100);
    alpha = 0;
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 5, alpha, beta, 1), kProbeUpper);
    EXPECT_EQ(alpha, -300);
}

TEST_F(TranspositionTableTest, MateScoresReadBackUnchanged) {
    for (int score : {-999999, 999999, -999997, -1}) {
        SCOPED_TRACE(score);
        StoreHash(kKey1, kKey2, 7, 3, 0, 0, score, -1000000, 1000000, 0);
        int alpha = -1000000, beta = 1000000;
        ASSERT_EQ(ProbeHash(kKey1, kKey2, 3, alpha, beta, 0), kProbeExact);
        EXPECT_EQ(alpha, score);
    }
}

TEST_F(TranspositionTableTest, AllFourKeyWordsMustMatch) {
    StoreBound(kBoundExact, 100);
    const std::uint64_t wrongKeys[][2] = {
        {kKey1 ^ 1, kKey2},             // key 1 low word
        {kKey1 ^ (1ull << 40), kKey2},  // key 1 high word
        {kKey1, kKey2 ^ (1ull << 20)},  // key 2 low word, outside the index bits
        {kKey1, kKey2 ^ (1ull << 50)},  // key 2 high word
    };
    for (const auto& keys : wrongKeys) {
        int alpha = 0, beta = 200;
        EXPECT_EQ(ProbeHash(keys[0], keys[1], 5, alpha, beta, 0), kProbeMiss);
    }
}

TEST_F(TranspositionTableTest, PositionsSharingTheIndexEvictEachOther) {
    const std::uint64_t otherKey2 = kKey2 ^ (1ull << 18);  // same low 18 bits
    ASSERT_EQ(TTIndex(otherKey2), TTIndex(kKey2));
    StoreHash(kKey1, kKey2, 1, 9, 0, 0, 100, 0, 200, 0);     // deep entry
    StoreHash(kKey1, otherKey2, 1, 1, 0, 0, 50, 0, 200, 0);  // shallow one replaces it
    int alpha = 0, beta = 200;
    EXPECT_EQ(ProbeHash(kKey1, kKey2, 1, alpha, beta, 0), kProbeMiss);
    EXPECT_EQ(ProbeHash(kKey1, otherKey2, 1, alpha, beta, 0), kProbeExact);
    EXPECT_EQ(alpha, 50);
}

TEST_F(TranspositionTableTest, SlotLayoutIsTheTwoKeysAndThePackedWord) {
    // Ply 300 and depth 260 keep their low 8 bits; the squares their low 6.
    StoreHash(kKey1, kKey2, 300, 260, 64 + 12, 28, -5, -1000, 1000, 1);
    const TTEntry& e = TranspositionTable[1][0x43210 & 0x3FFFF];
    EXPECT_EQ(e.key1Low, 0x89ABCDEFu);
    EXPECT_EQ(e.key1High, 0x01234567u);
    EXPECT_EQ(e.key2Low, 0x76543210u);
    EXPECT_EQ(e.key2High, 0xFEDCBA98u);
    // ply 44 << 54 | 0xFFFFFFFB << 22 | exact 3 << 20 | from 12 << 14 | to 28 << 8 | depth 4
    const std::uint64_t expected =
        (44ull << 54) | (0xFFFFFFFBull << 22) | (3ull << 20) | (12ull << 14) | (28ull << 8) | 4ull;
    EXPECT_EQ(e.packed, expected);
    EXPECT_EQ(PackedScore(e.packed), -5);
    EXPECT_EQ(PackedPly(e.packed), 44);
    EXPECT_EQ(PackedFrom(e.packed), 12);
    EXPECT_EQ(PackedTo(e.packed), 28);
    EXPECT_EQ(PackedDepth(e.packed), 4);
}

TEST_F(TranspositionTableTest, ClearEmptiesBothHalves) {
    StoreHash(kKey1, kKey2, 1, 1, 0, 0, 5, 0, 10, 0);
    StoreHash(kKey1, kKey2, 1, 1, 0, 0, 5, 0, 10, 1);
    ClearHashTables();
    for (int side : {0, 1}) {
        const TTEntry& e = TranspositionTable[side][TTIndex(kKey2)];
        EXPECT_EQ(e.key1Low | e.key1High | e.key2Low | e.key2High, 0u);
        EXPECT_EQ(e.packed, 0u);
    }
}

TEST_F(TranspositionTableTest, ResizingGivesThePowerOfTwoThatFitsAndTheDefaultComesBack) {
    struct SizeCase {
        int megabytes;
        std::size_t slots;  // per half: the largest power of two with 48 x slots <= the limit
    };
    const SizeCase cases[] = {
        {0, 16384}, {1, 16384}, {2, 32768}, {3, 65536}, {12, 262144}, {16, 262144}, {64, 1u << 20},
    };
    for (const SizeCase& c : cases) {
        ASSERT_TRUE(ResizeHashTable(c.megabytes)) << c.megabytes;
        EXPECT_EQ(HashTableSlots(), c.slots) << c.megabytes;
        EXPECT_EQ(TTIndexMask, c.slots - 1) << c.megabytes;
        // The table is addressed with as many bits of the key as it has
        // slots, and a store in its last slot is found again.
        const std::uint64_t key2 = kKey2 | 0xFFFFFFFFull;
        EXPECT_EQ(TTIndex(key2), c.slots - 1);
        StoreHash(kKey1, key2, 1, 2, 0, 0, 40, 0, 100, 1);
        int alpha = 0, beta = 100;
        EXPECT_EQ(ProbeHash(kKey1, key2, 2, alpha, beta, 1), kProbeExact) << c.megabytes;
        EXPECT_EQ(ProbeHash(kKey1, key2, 2, alpha, beta, 0), kProbeMiss) << c.megabytes;
    }
    // A new size starts empty; the default size is the table of 2 x 262145
    // slots every benchmark was measured with.
    ASSERT_TRUE(ResizeHashTable(kTTDefaultMegabytes));
    EXPECT_EQ(HashTableSlots(), 262144u);
    int alpha = 0, beta = 100;
    EXPECT_EQ(ProbeHash(kKey1, kKey2 | 0xFFFFFFFFull, 2, alpha, beta, 1), kProbeMiss);
}

TEST_F(TranspositionTableTest, EverySizeInTheRangeGivesAnEmptyTableThatFitsAndWorks) {
    // Up and down the whole range, as a GUI may set it between (or, queued,
    // during) searches: each size gives the largest table whose addressed
    // slots fit, empty, with its last slot in reach. An entry is stored in
    // the first table of each size class up to 256 MB, so that the next size
    // must empty it (emptying tables of gigabytes, once written, takes
    // seconds each: the larger classes are only allocated and probed).
    const std::uint64_t key2 = kKey2 | 0xFFFFFFFFull;
    auto check = [&](int megabytes) {
        const std::uint64_t before = HashTableSlots();
        ASSERT_TRUE(ResizeHashTable(megabytes)) << megabytes;
        const std::uint64_t slots = HashTableSlots();
        const std::uint64_t bytes = static_cast<std::uint64_t>(megabytes) << 20;
        ASSERT_EQ(slots & (slots - 1), 0u) << megabytes;
        ASSERT_LE(2 * slots * sizeof(TTEntry), bytes) << megabytes;
        ASSERT_GT(4 * slots * sizeof(TTEntry), bytes) << megabytes;
        int alpha = 0, beta = 100;
        ASSERT_EQ(ProbeHash(kKey1, key2, 2, alpha, beta, 1), kProbeMiss) << megabytes;
        if (slots != before && megabytes <= 256) {
            StoreHash(kKey1, key2, 1, 2, 0, 0, 40, 0, 100, 1);
            ASSERT_EQ(ProbeHash(kKey1, key2, 2, alpha, beta, 1), kProbeExact) << megabytes;
        }
    };
    for (int megabytes = 1; megabytes <= kTTMaxMegabytes; megabytes++) check(megabytes);
    for (int megabytes = kTTMaxMegabytes; megabytes >= 1; megabytes -= 97) check(megabytes);
    check(kTTDefaultMegabytes);
    EXPECT_EQ(HashTableSlots(), 262144u);
}

TEST_F(TranspositionTableTest, HashFullCountsTheUsedSlotsOfASampleInThousandths) {
    EXPECT_EQ(HashFull(), 0);
    // Slots 0 to 99 of White's half and 0 to 149 of Black's.
    for (std::uint64_t i = 0; i < 150; i++) {
        if (i < 100) StoreHash(kKey1, i, 1, 1, 0, 0, 5, 0, 10, 0);
        StoreHash(kKey1, i, 1, 1, 0, 0, 5, 0, 10, 1);
    }
    EXPECT_EQ(HashFull(), 250);
    // Slots beyond the sample are not looked at.
    StoreHash(kKey1, 4000, 1, 1, 0, 0, 5, 0, 10, 0);
    EXPECT_EQ(HashFull(), 250);
    ClearHashTables();
    EXPECT_EQ(HashFull(), 0);
}

}  // namespace
}  // namespace velmorant
