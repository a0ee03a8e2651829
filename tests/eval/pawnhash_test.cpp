// The pawn hash: keyed by the pawn set alone, table and index chosen by the
// game's side to move, and consulted by PostEval.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "eval/eval.h"
#include "eval_fixture.h"
#include "position_check.h"

namespace velmorant {
namespace {

constexpr char kMiddlegame[] = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1";

// Probe and store take no side; both read the global SideToMove, so it is set by hand before each
// group of calls. This pawn set lands in slot 0xA053 of White's table and slot 0xF000 of Black's.
TEST(PawnHash, SideToMoveChoosesTheTableAndItsIndexBits) {
    ClearPawnHash();
    const std::uint64_t pawns = 0x00F0000000A05300ULL;
    int score = 0;
    for (int side : {kWhite, kBlack}) {
        SideToMove = side;
        EXPECT_FALSE(PawnHashProbe(pawns, &score));
    }

    SideToMove = kWhite;
    PawnHashStore(pawns, -130);
    const PawnHashEntry& white = PawnHashTable[0][(pawns >> 8) & PawnHashMask];
    EXPECT_EQ(white.keyLow, 0x00A05300u);
    EXPECT_EQ(white.keyHigh, 0x00F00000u);
    EXPECT_EQ(white.score, -130);
    ASSERT_TRUE(PawnHashProbe(pawns, &score));
    EXPECT_EQ(score, -130);

    // The other table does not hold it until stored there, at bits 40-56.
    SideToMove = kBlack;
    EXPECT_FALSE(PawnHashProbe(pawns, &score));
    PawnHashStore(pawns, -90);
    EXPECT_EQ(PawnHashTable[1][(pawns >> 40) & PawnHashMask].score, -90);
    ASSERT_TRUE(PawnHashProbe(pawns, &score));
    EXPECT_EQ(score, -90);

    // A store overwrites its slot whatever was there; a set sharing the
    // index bits but not the key misses.
    SideToMove = kWhite;
    // Bit 7 lies just below White's index bits, so flipping it keeps slot 0xA053 while the low key
    // half becomes 0x00A05380.
    const std::uint64_t sameSlot = pawns ^ 0x80ULL;
    EXPECT_FALSE(PawnHashProbe(sameSlot, &score));
    PawnHashStore(sameSlot, 7);
    // A slot holds one entry, so storing the second set has evicted the first.
    EXPECT_FALSE(PawnHashProbe(pawns, &score));

    ClearPawnHash();
    for (int side : {kWhite, kBlack}) {
        for (const PawnHashEntry& e : PawnHashTable[side]) {
            // The OR is zero only if both key halves and the score are.
            ASSERT_EQ(e.keyLow | e.keyHigh | static_cast<std::uint32_t>(e.score), 0u);
        }
    }
}

TEST(PawnHash, SecondEvaluationHitsAndScoresTheSame) {
    testing::SetUpPosition(kMiddlegame);
    RefreshPieceCount();
    ClearPawnHash();
    PawnAttempts = PawnMisses = 0;
    int first = PostEval(kWhite, CastleFlags, -999999, 999999);
    // The flags live in globals that the second run may overwrite, hence the copies. A probe hands
    // back only a score, yet a hit must leave the same flags as a miss.
    int firstFlags[4][8];
    std::memcpy(firstFlags[0], WIsolatedFile, sizeof WIsolatedFile);
    std::memcpy(firstFlags[1], BIsolatedFile, sizeof BIsolatedFile);
    std::memcpy(firstFlags[2], WWeakPawnFile, sizeof WWeakPawnFile);
    std::memcpy(firstFlags[3], BWeakPawnFile, sizeof BWeakPawnFile);
    // PostEval probes once for each colour's pawns, and both miss in a cleared table.
    EXPECT_EQ(PawnAttempts, 2);
    EXPECT_EQ(PawnMisses, 2);

    EXPECT_EQ(PostEval(kWhite, CastleFlags, -999999, 999999), first);
    EXPECT_EQ(PawnAttempts, 4);
    EXPECT_EQ(PawnMisses, 2);
    EXPECT_EQ(std::memcmp(firstFlags[0], WIsolatedFile, sizeof WIsolatedFile), 0);
    EXPECT_EQ(std::memcmp(firstFlags[1], BIsolatedFile, sizeof BIsolatedFile), 0);
    EXPECT_EQ(std::memcmp(firstFlags[2], WWeakPawnFile, sizeof WWeakPawnFile), 0);
    EXPECT_EQ(std::memcmp(firstFlags[3], BWeakPawnFile, sizeof BWeakPawnFile), 0);
}

TEST(PawnHash, PostEvalTakesTheFilePartFromTheTable) {
    testing::SetUpPosition(kMiddlegame);
    RefreshPieceCount();
    ClearPawnHash();
    PostEval(kWhite, CastleFlags, -999999, 999999);
    const int white = WhiteStructureValue;
    // A planted entry for White's set stands in for the file part.
    PawnHashStore(WPawnSet, 1000);
    PostEval(kWhite, CastleFlags, -999999, 999999);
    // White has one pawn on every file, so the computed file part is 0 and the planted score
    // raises the total by exactly 1000.
    EXPECT_EQ(WhiteStructureValue, white + 1000);
}

// An empty pawn set is the number 0, which matches the zero key halves of a cleared entry, so both
// probes hit with a score of 0 although nothing was stored. The clear is needed because an entry
// left in that slot by another pawn set would cause misses.
TEST(PawnHash, PositionWithoutPawnsHitsTheEmptyEntries) {
    testing::SetUpPosition("4k3/8/3r4/8/8/2N5/8/4K3 w - - 0 1");
    RefreshPieceCount();
    ClearPawnHash();
    PawnAttempts = PawnMisses = 0;
    PostEval(kWhite, 0, -999999, 999999);
    EXPECT_EQ(PawnAttempts, 2);
    EXPECT_EQ(PawnMisses, 0);
    EXPECT_EQ(AllPawnSet, 0u);
    EXPECT_EQ(WPassedCount + BPassedCount, 0);
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(WPawnFiles[f] | BPawnFiles[f] | WIsolatedFile[f] | BWeakPawnFile[f], 0);
    }
}

}  // namespace
}  // namespace velmorant
