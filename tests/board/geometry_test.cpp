/*
 * Checks the precomputed move tables, pawn and diagonal masks and the starting piece lists against
 * values written out by hand. Two helpers turn table rows and 64-bit sets into square lists, so a
 * failure prints squares. Each test calls StartNewGame before it reads any of the shared tables.
 */
#include "board/geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "driver/settings.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

// A negative entry either ends the list or is skipped as a gap, depending on stopAtNegative.
// Stopping also proves that the real entries stand together at the front.
std::vector<int> Entries(const int* list, int count, bool stopAtNegative) {
    std::vector<int> out;
    for (int i = 0; i < count; i++) {
        if (list[i] < 0) {
            if (stopAtNegative) break;
            continue;
        }
        out.push_back(list[i]);
    }
    return out;
}

// Squares come out in ascending order, a1 first, so expected lists must be written in that order.
std::vector<int> Squares(std::uint64_t set) {
    std::vector<int> out;
    for (int sq = 0; sq < 64; sq++)
        if (set >> sq & 1) out.push_back(sq);
    return out;
}

TEST(Geometry, RaysRunOutwardsAndEndOffTheBoard) {
    StartNewGame();
    EXPECT_EQ(Entries(QueenRays[D4][0], 7, true), (std::vector<int>{C5, B6, A7}));
    // The ray has three squares, so slot 3 is the first unused one and slot 6 the last.
    EXPECT_EQ(QueenRays[D4][0][3], kOffBoard);
    EXPECT_EQ(QueenRays[D4][0][6], kOffBoard);
    // From a1 only the +9, +8 and +1 rays exist, each 7 squares long.
    const int lengths[8] = {0, 7, 0, 0, 7, 7, 0, 0};
    for (int d = 0; d < 8; d++)
        EXPECT_EQ(Entries(QueenRays[A1][d], 7, true).size(), size_t(lengths[d])) << d;
    // Plain addition would wrap here: h4 + 1 is a5 and h4 + 9 is a6.
    EXPECT_EQ(Entries(RookRays[H4][1], 7, true).size(), 0u);  // no wrap from h to a
    EXPECT_EQ(Entries(BishopRays[H4][1], 7, true).size(), 0u);
}

TEST(Geometry, KnightAndKingTargetsInTheirOrder) {
    StartNewGame();
    // Gaps are skipped, so this fixes the order of the targets but not their slots.
    EXPECT_EQ(Entries(KnightMoves[A1], 8, false), (std::vector<int>{C2, B3}));
    EXPECT_EQ(Entries(KnightMoves[D4], 8, false),
              (std::vector<int>{B3, C2, E2, F3, B5, F5, C6, E6}));
    EXPECT_EQ(Entries(KnightMoves[H8], 8, false), (std::vector<int>{F7, G6}));

    struct Case {
        int square;
        std::vector<int> neighbours;
    } cases[] = {
        {D4, {C3, D3, E3, C4, E4, C5, D5, E5}},
        {E1, {D1, F1, D2, E2, F2}},
        {E8, {F8, D8, F7, E7, D7}},
        {A1, {B1, A2, B2}},
        {H1, {G1, G2, H2}},
        {A8, {B8, B7, A7}},
        {H8, {G8, H7, G7}},
        {A4, {A3, B3, B4, A5, B5}},
        {H4, {H3, G3, G4, G5, H5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Entries(KingMoves[c.square], 8, true), c.neighbours) << c.square;
        if (c.neighbours.size() < 8) {
            // The slot after the last neighbour ends the list: e1 has five, so slot 5 holds -10. A
            // full list of eight has no end mark.
            EXPECT_EQ(KingMoves[c.square][c.neighbours.size()], -10);
        }
    }
}

TEST(Geometry, MasksAndDiagonals) {
    StartNewGame();
    // Files d to f on ranks 3 to 8 give 3 * 6 = 18 squares.
    EXPECT_EQ(Squares(WPassedMask[E2]).size(), 18u);
    EXPECT_EQ(Squares(BPassedMask[B3]), (std::vector<int>{A1, B1, C1, A2, B2, C2}));
    EXPECT_EQ(Squares(WRearMask[B2]), (std::vector<int>{A1, C1, A2, C2}));
    EXPECT_EQ(Squares(NeighbourMask[A2]), (std::vector<int>{B1, B2, B3}));
    EXPECT_EQ(WPassedMask[E1] | WPassedMask[E8] | NeighbourMask[A8], 0u);
    EXPECT_EQ(AdjacentFilesMask[0], FileMask[1]);
    EXPECT_EQ(AdjacentFilesMask[3], FileMask[2] | FileMask[4]);

    // Index 0 is the rising diagonal and index 1 the falling one. Number 0 marks a corner's
    // one-square diagonal, whose mask stays empty.
    EXPECT_EQ(DiagonalNumber[H1][0], 0);
    EXPECT_EQ(DiagonalNumber[H1][1], 20);
    EXPECT_EQ(DiagonalNumber[A8][0], 0);
    EXPECT_EQ(DiagonalNumber[A8][1], 20);
    EXPECT_EQ(DiagonalNumber[A1][0], 1);
    EXPECT_EQ(DiagonalNumber[A1][1], 0);
    EXPECT_EQ(DiagonalNumber[A7][0], 13);
    EXPECT_EQ(DiagonalNumber[G8][1], 26);
    EXPECT_EQ(Squares(DiagonalMask[20]), (std::vector<int>{H1, G2, F3, E4, D5, C6, B7, A8}));
    EXPECT_EQ(Squares(DiagonalMask[1]), (std::vector<int>{A1, B2, C3, D4, E5, F6, G7, H8}));
    EXPECT_EQ(DiagonalMask[0], 0u);
    // Every square but the four corners lies on two numbered diagonals.
    int total = 0;
    for (int n = 1; n < 27; n++) total += int(Squares(DiagonalMask[n]).size());
    EXPECT_EQ(total, 2 * 64 - 4);
}

TEST(Geometry, InitGameSetsUpTheBuiltInStart) {
    StartNewGame();
    const int slots[16] = {B1, G1, C1, F1, A1, H1, D2, E2, D1, E1, C2, F2, B2, G2, A2, H2};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(WPieceList[i], slots[i]);
        // XOR with 56 flips the rank and keeps the file, so b1 becomes b8.
        EXPECT_EQ(BPieceList[i], slots[i] ^ 56);
    }
    // Slot 9 holds e1 in the list above, and e8 for Black.
    EXPECT_EQ(KingSlot, 9);
    EXPECT_EQ(Board[E1], WKING);
    EXPECT_EQ(Board[D8], BQUEEN);
    EXPECT_EQ(CastleFlags, 15);
    EXPECT_EQ(GameLength, 0);
    EXPECT_EQ(GameRecord.captured[0], -1);
    EXPECT_TRUE(BoardIsOk());
}

}  // namespace
}  // namespace velmorant
