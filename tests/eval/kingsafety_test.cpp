// The closing terms: king placement and safety, pawn races, bare kings and
// the early rook-pawn push.
#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/eval.h"
#include "eval_fixture.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::EvaluateFen;

TEST(SpaceEvalClosing, KingAndPawnAgainstKing) {
    auto f = EvaluateFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 60);
    // e2 -80 in the endgame table, bare king 800, king e1 36.
    EXPECT_EQ(f.whiteSpace, 756);
    // No pawns -30, pressure 5 x (0 - 1) on e2, king e8 36; the e-pawn is
    // no runner with the king in front of it.
    EXPECT_EQ(f.blackSpace, 1);
}

TEST(SpaceEvalClosing, OpenCentreAroundUncastledKings) {
    const char* fen = "rnbqkbnr/ppp2ppp/8/8/8/8/PPP2PPP/RNBQKBNR w - - 0 1";
    // Open e-file 350 and danger 2, no d-pawn 600 and +1, not on g1 before
    // half-move 30 another 600, the enemy queen +1.
    auto early = EvaluateFen(fen, 10);
    EXPECT_EQ(early.whiteSpace, -1362);
    EXPECT_EQ(early.blackSpace, -1362);
    EXPECT_EQ(WKingDanger, 4);
    EXPECT_EQ(BKingDanger, 4);
    auto late = EvaluateFen(fen, 40);
    EXPECT_EQ(late.whiteSpace, -762);
    EXPECT_EQ(late.blackSpace, -762);
}

TEST(SpaceEvalClosing, KingDangerCountsOnlyWeaknessesThatInviteAttack) {
    struct Case {
        const char* what;
        const char* fen;
        int gameLength;
        int whiteDanger;
    };
    const Case cases[] = {
        // Behind f2, g2 and h2 against the whole black army: only the queen.
        {"castled king", "rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w - - 0 1", 60, 2},
        // May castle short but the h-pawn is gone: one more.
        {"short castling without an h-pawn",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 1", 10, 3},
        // Without the right the king pays for not being on g1, but the
        // danger does not rise.
        {"no right and no h-pawn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w kq - 0 1", 10, 2},
        // Four black pieces: the king takes its endgame square and nothing else.
        {"few enemy pieces", "r2qk2r/8/8/8/8/8/8/4K3 w - - 0 1", 10, 2},
    };
    for (const Case& c : cases) {
        EvaluateFen(c.fen, c.gameLength);
        EXPECT_EQ(WKingDanger, c.whiteDanger) << c.what;
    }
}

TEST(SpaceEvalClosing, CastledKingIsSaferThanOneInTheCentre) {
    auto castled = EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w - - 0 1", 60);
    auto exposed = EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/5PPP/4K3 w - - 0 1", 60);
    // g1 reads 8 with no penalty; e1 reads 4, the e-file is half open (220)
    // and the d-pawn is missing (600). The black pieces are all too far
    // away for tropism to count.
    EXPECT_EQ(exposed.whiteSpace - castled.whiteSpace, 4 - 8 - 220 - 600);
}

TEST(SpaceEvalClosing, SquaresAroundTheKingHeldByTheEnemyCost50Each) {
    // The knight on g5 adds a third attacker on h7, guarded only by the king.
    auto attacked = EvaluateFen("r1bq1rk1/ppp2ppp/2n5/6NQ/8/3B4/PPP2PPP/R4RK1 b - - 0 1", 60);
    auto quiet = EvaluateFen("r1bq1rk1/ppp2ppp/2n5/7Q/8/3B4/PPP2PPP/RN3RK1 b - - 0 1", 60);
    // -50 for h7; +1 because the black queen's diagonal now ends on the
    // knight (g5 2 + 2 for the hit) instead of running on to h4 (1).
    EXPECT_EQ(attacked.blackSpace - quiet.blackSpace, -49);
}

TEST(SpaceEvalClosing, OnlySquaresBesideAndInFrontOfTheKingCount) {
    // A king on its second rank guards the rank behind it too, but only the
    // squares beside it and in front of it count. A knight reaches one square
    // behind or in front of the king, which the king guards; a rook along
    // that rank makes the enemy one up there: 50 in front, nothing behind.
    // The reference has the rook far away.
    struct Case {
        const char* what;
        const char* fen;
        const char* reference;
        bool whiteKing;
        int difference;
    };
    const Case cases[] = {
        {"white king g2, f1 behind", "kqnn4/pppp4/8/8/8/4n3/6K1/r7 w - - 0 1",
         "kqnn4/pppp4/8/r7/8/4n3/6K1/8 w - - 0 1", true, 0},
        {"white king g2, f3 in front", "kqnn4/pppp4/8/8/3n4/r7/6K1/8 w - - 0 1",
         "kqnn4/pppp4/8/r7/3n4/8/6K1/8 w - - 0 1", true, -50},
        {"black king g7, f8 behind", "R7/6k1/4N3/8/8/8/PPPP4/KQNN4 w - - 0 1",
         "8/6k1/4N3/8/R7/8/PPPP4/KQNN4 w - - 0 1", false, 0},
        {"black king g7, f6 in front", "8/6k1/R7/3N4/8/8/PPPP4/KQNN4 w - - 0 1",
         "8/6k1/8/3N4/R7/8/PPPP4/KQNN4 w - - 0 1", false, -50},
    };
    for (const Case& c : cases) {
        auto a = EvaluateFen(c.fen, 60);
        auto b = EvaluateFen(c.reference, 60);
        const int diff = c.whiteKing ? a.whiteSpace - b.whiteSpace : a.blackSpace - b.blackSpace;
        EXPECT_EQ(diff, c.difference) << c.what;
    }
}

TEST(SpaceEvalClosing, EarlyRookPawnPushCostsUntilHalfMoveTwenty) {
    const char* white = "rnbqkbnr/pppppppp/8/8/P7/8/1PPPPPPP/RNBQKBNR b KQkq - 0 1";
    EXPECT_EQ(EvaluateFen(white, 19).whiteSpace - EvaluateFen(white, 20).whiteSpace, -100);
    const char* black = "rnbqkbnr/1pppppp1/8/p6p/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    EXPECT_EQ(EvaluateFen(black, 19).blackSpace - EvaluateFen(black, 20).blackSpace, -200);
}

TEST(UnstoppablePawns, DecidesWhichPassersTheKingCannotCatch) {
    struct Case {
        const char* what;
        const char* fen;
        int stm;
        int result;
    };
    const Case cases[] = {
        {"rook pawn far from the king", "7k/8/8/P7/8/8/8/K7 w - - 0 1", 0, -5500},
        {"king on the pawn's rank, White to move", "8/8/8/4P1k1/8/8/8/K7 w - - 0 1", 0, -5500},
        {"king on the pawn's rank, Black to move", "8/8/8/4P1k1/8/8/8/K7 w - - 0 1", 1, -5500},
        {"king a rank behind, White to move", "8/8/8/4P3/6k1/8/8/K7 w - - 0 1", 0, -5500},
        {"king a rank behind, Black to move", "8/8/8/4P3/6k1/8/8/K7 w - - 0 1", 1, 0},
        {"king ahead of the pawn", "8/8/6k1/4P3/8/8/8/K7 w - - 0 1", 0, 0},
        {"black pawn beside the king", "k7/8/8/8/4p1K1/8/8/8 w - - 0 1", 1, 5500},
        {"king a rank behind the black pawn, White to move", "k7/8/8/6K1/4p3/8/8/8 w - - 0 1", 0,
         0},
        {"king a rank behind the black pawn, Black to move", "k7/8/8/6K1/4p3/8/8/8 w - - 0 1", 1,
         5500},
        {"king ahead of the black pawn", "k7/8/8/8/4p3/8/6K1/8 w - - 0 1", 1, 0},
        // Both run two moves from promotion: White keeps the tie.
        {"equal race", "7k/8/P7/8/8/7p/8/K7 w - - 0 1", 0, -5500},
        {"Black one move closer", "7k/8/P7/8/8/8/7p/K7 w - - 0 1", 0, 5500},
        // Black's runner does not count while White has a piece to stop it.
        {"defender with a knight", "7k/8/8/8/8/7p/8/K1N5 w - - 0 1", 0, 0},
        {"queen and no passers", "7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        testing::SetUpPosition(c.fen);
        RefreshPieceCount();
        PostEval(kWhite, 0, -999999, 999999);
        EXPECT_EQ(UnstoppablePawns(c.stm), c.result) << c.what;
    }
}

TEST(UnstoppablePawns, ArePricedIntoBlacksSumWhenASideHasNoPieces) {
    auto runner = EvaluateFen("7k/8/8/P7/8/8/8/K7 w - - 0 1", 60);
    // No pawns -30, king h8 0, White's runner -5500.
    EXPECT_EQ(runner.blackSpace, -5530);
    auto queen = EvaluateFen("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 60);
    EXPECT_EQ(queen.blackSpace, -30);
}

}  // namespace
}  // namespace velmorant
