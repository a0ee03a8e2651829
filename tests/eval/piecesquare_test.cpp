// The piece-square table built at initialisation.
#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/eval.h"
#include "position_check.h"

namespace velmorant {
namespace {

TEST(PieceSquareTable, WhiteKnightTableIsHalfTheCentreWeightOfItsTargets) {
    testing::StartNewGame();
    // Rank 8 first, as on the board.
    const int knight[64] = {
        2, 3, 4, 5,  5,  4, 3, 2,  //
        3, 4, 6, 7,  7,  6, 4, 3,  //
        4, 6, 8, 9,  9,  8, 6, 4,  //
        5, 7, 9, 10, 10, 9, 7, 5,  //
        5, 7, 9, 10, 10, 9, 7, 5,  //
        4, 6, 8, 9,  9,  8, 6, 4,  //
        3, 4, 6, 7,  7,  6, 4, 3,  //
        2, 3, 4, 5,  5,  4, 3, 2,  //
    };
    for (int s = 0; s < 64; s++) EXPECT_EQ(PieceSquareTable[WKNIGHT][s], knight[s ^ 56]) << s;
}

TEST(PieceSquareTable, KnownSquaresOfEachPiece) {
    testing::StartNewGame();
    struct Case {
        int code, square, value;
    };
    const Case cases[] = {
        {WKNIGHT, A1, 2}, {WKNIGHT, D4, 10}, {WBISHOP, D4, 14}, {WROOK, D4, 16}, {WQUEEN, D4, 30},
        {WQUEEN, A1, 16}, {WKING, G1, 21},   {WKING, E1, 4},    {WKING, H1, 2},  {WKING, C1, 21},
        {WPAWN, D2, -20}, {WPAWN, D7, 10},   {WPAWN, A1, 0},    {WPAWN, E3, -5}, {BKNIGHT, D5, 10},
        {BKING, G8, 21},  {BPAWN, D7, -20},  {BPAWN, E6, -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PieceSquareTable[c.code][c.square], c.value) << c.code << " " << c.square;
    }
}

TEST(PieceSquareTable, BlackTablesMirrorTheWhiteOnes) {
    testing::StartNewGame();
    for (int code = WPAWN; code <= WKING; code++) {
        for (int s = 0; s < 64; s++) {
            ASSERT_EQ(PieceSquareTable[code + BPAWN][s ^ 56], PieceSquareTable[code][s])
                << code << " " << s;
        }
    }
}

TEST(BuildPieceSquareTable, LeavesAnEmptyBoardBehind) {
    testing::StartNewGame();
    BuildPieceSquareTable();
    for (int s = 0; s < 64; s++) EXPECT_EQ(Board[s], EMPTY) << s;
    // The last piece placed was the white pawn on h8.
    EXPECT_EQ(WPieceList[0], H8);
    EXPECT_EQ(BPieceList[0], kSlotCaptured);
    for (int slot = 1; slot < kPieceSlots; slot++) {
        EXPECT_EQ(WPieceList[slot], kSlotUnused);
        EXPECT_EQ(BPieceList[slot], kSlotUnused);
    }
}

TEST(SimpleSpaceEval, CountsHitsOnEnemyPiecesAndStopsRaysAtAnyPiece) {
    testing::SetUpPosition("4k3/8/8/8/2n5/8/8/R3K3 w - - 0 1");
    SimpleSpaceEval();
    // Rook a1: a2-a8 7; b1, c1, d1 3 and the own king on e1 1.
    // King e1: d1 1, f1 1, d2 2, e2 2, f2 2.
    EXPECT_EQ(WhiteSpaceValue, 11 + 8);
    // Knight c4: a3 1, a5 1, b2 2, b6 2, d2 2, d6 3, e3 3, e5 4.
    // King e8: d8, f8 1 each, d7, e7, f7 2 each.
    EXPECT_EQ(BlackSpaceValue, 18 + 8);

    testing::SetUpPosition("4k3/8/8/8/8/8/n7/R3K3 w - - 0 1");
    SimpleSpaceEval();
    // The rook's ray up the a-file ends on the knight: a2 1 + 2 for the hit.
    EXPECT_EQ(WhiteSpaceValue, 3 + 4 + 8);
}

}  // namespace
}  // namespace velmorant
