// Starting a game, and the tables rebuilt between its moves.
#include "driver/newgame.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/geometry.h"
#include "driver/settings.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

TEST(Geometry, RefreshTablesRewritesOnlyTheMoveTables) {
    StartNewGame();
    Board[E4] = Board[E2];
    Board[E2] = EMPTY;
    WPieceList[7] = E4;
    WCanCastle = 0;
    // 99 marks a stale entry: the rebuilt table must list D1 first among the king's moves from E1.
    // The same call also resets the two settings below, while the hand-moved pawn and lost
    // castling right must survive.
    KingMoves[E1][0] = 99;
    BenchMode = 3;
    PlayAgain = 0;
    RefreshTables();
    EXPECT_EQ(KingMoves[E1][0], D1);
    EXPECT_EQ(Board[E4], WPAWN);
    EXPECT_EQ(WPieceList[7], E4);
    EXPECT_EQ(WCanCastle, 0);
    EXPECT_EQ(BenchMode, 0);
    EXPECT_EQ(PlayAgain, 1);
}

}  // namespace
}  // namespace velmorant
