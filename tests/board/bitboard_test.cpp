#include "board/bitboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "board/board.h"
#include "board/geometry.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

// What a slider reaches by walking its ray lists square by square: up to
// and including the first occupied square of each ray.
std::uint64_t WalkRays(const int (*rays)[7], int directions, std::uint64_t occupied) {
    std::uint64_t reach = 0;
    for (int d = 0; d < directions; d++) {
        for (int t : rays[d]) {
            if (t < 0) break;
            reach |= std::uint64_t{1} << t;
            if (occupied >> t & 1) break;
        }
    }
    return reach;
}

// Sparse and crowded boards alike: each square occupied with a chance of a
// quarter or of three quarters, over every square the slider can stand on.
TEST(Bitboard, SliderSetsMatchTheRayWalkOnRandomBoards) {
    StartNewGame();
    std::mt19937_64 random(20240607);
    for (int round = 0; round < 400; round++) {
        std::uint64_t occupied = random() & random();
        if (round % 2) occupied = ~occupied;
        for (int sq = 0; sq < 64; sq++) {
            const std::uint64_t own = occupied | std::uint64_t{1} << sq;
            ASSERT_EQ(BishopAttacks(sq, own), WalkRays(BishopRays[sq], 4, own)) << sq;
            ASSERT_EQ(RookAttacks(sq, own), WalkRays(RookRays[sq], 4, own)) << sq;
            ASSERT_EQ(QueenAttacks(sq, own), WalkRays(QueenRays[sq], 8, own)) << sq;
        }
    }
}

// Every arrangement of pieces along each line through every square: what a
// slider reaches along a line depends on nothing else, so this covers every
// case of each line's lookup, edge squares and own square included.
TEST(Bitboard, SliderSetsMatchTheRayWalkForEveryLineOccupancy) {
    StartNewGame();
    for (int sq = 0; sq < 64; sq++) {
        // Rays 4 and 6 make the file, 5 and 7 the rank, 1 and 3 the rising
        // diagonal, 0 and 2 the falling one.
        const int lines[4][2] = {{4, 6}, {5, 7}, {1, 3}, {0, 2}};
        for (const auto& line : lines) {
            const std::uint64_t squares = RayBits[sq][line[0]] | RayBits[sq][line[1]];
            // Every subset of the line's squares, by the carry-rippling walk.
            std::uint64_t subset = 0;
            do {
                const std::uint64_t own = subset | std::uint64_t{1} << sq;
                ASSERT_EQ(BishopAttacks(sq, own), WalkRays(BishopRays[sq], 4, own)) << sq;
                ASSERT_EQ(RookAttacks(sq, own), WalkRays(RookRays[sq], 4, own)) << sq;
                ASSERT_EQ(QueenAttacks(sq, own), WalkRays(QueenRays[sq], 8, own)) << sq;
                subset = (subset - squares) & squares;
            } while (subset != 0);
        }
    }
}

TEST(Bitboard, StepSetsHoldTheTargetLists) {
    StartNewGame();
    for (int sq = 0; sq < 64; sq++) {
        std::uint64_t knight = 0, king = 0;
        for (int t : KnightMoves[sq])
            if (t >= 0) knight |= std::uint64_t{1} << t;
        for (int t : KingMoves[sq])
            if (t >= 0) king |= std::uint64_t{1} << t;
        EXPECT_EQ(KnightBits[sq], knight) << sq;
        EXPECT_EQ(KingBits[sq], king) << sq;
    }
    EXPECT_EQ(PopCount(KnightBits[A1]), 2);
    EXPECT_EQ(PopCount(KingBits[E4]), 8);
    EXPECT_EQ(LowestSquare(KingBits[E4]), D3);
    EXPECT_EQ(HighestSquare(KingBits[E4]), F5);
}

}  // namespace
}  // namespace velmorant
