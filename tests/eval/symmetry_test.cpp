// Black and White are scored alike: a position and its colour-mirrored twin
// evaluate the same from the side to move's point of view.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "eval_fixture.h"

namespace velmorant {
namespace {

using testing::EvalFigures;
using testing::EvaluateFen;
using testing::MirrorFen;

// Positions chosen to reach most terms: development, castling, open files,
// passed, doubled, isolated and weak pawns, outposts, trapped pieces, majors
// on the seventh, bare kings and pawn races.
//
// Two asymmetries are left out on purpose. A rook counts as behind its
// passed pawn when some own pawn of its file stands above it for White, but
// only when every own pawn of the file stands below it for Black; and in a
// race of unstoppable pawns of equal length White keeps its bonus. Neither
// arises in these positions (see the test after this one for the first).
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
    "r2q1rk1/1b2bppp/p2p1n2/1pn1p3/4P3/1BN2N1P/PPPB1PP1/R2QR1K1 b - - 0 1",
    "2kr3r/pppq1ppp/2n1b3/3pP3/3Pn3/2PB1N2/P1Q2PPP/R1B2RK1 w - - 0 1",
    "r4rk1/1R3pNp/p5p1/3Pn3/2p5/6P1/P4PBP/5RK1 b - - 0 1",
    "6k1/5ppp/8/3P4/8/8/5PPP/3R2K1 w - - 0 1",
    "8/2k5/8/1P6/7p/8/5K2/8 w - - 0 1",
    "8/8/3k4/8/1pP5/8/4K3/8 b - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "r5k1/1R6/6pp/8/8/8/1R4PP/6K1 w - - 0 1",
    "1n2k1n1/p6p/8/8/8/8/P6P/2B1KB2 w - - 0 1",
    "k7/6pN/7p/8/8/8/8/4K3 b - - 0 1",
    "3qk3/8/8/3n4/8/8/3PP3/2B1KQ2 w - - 0 1",
    "r1bq1rk1/ppp2ppp/2n5/6NQ/8/3B4/PPP2PPP/R4RK1 b - - 0 1",
    "8/k7/3p4/8/4P1p1/5P2/2N5/3RK3 w - - 0 1",
    "2r3k1/2P2Np1/4b3/8/8/3n4/2p2PP1/5RK1 w - - 0 1",
};

void ExpectSameForTheSideToMove(const EvalFigures& a, const EvalFigures& b,
                                const std::string& label) {
    EXPECT_EQ(a.postEval, b.postEval) << label;
    EXPECT_EQ(a.whiteStructure, b.blackStructure) << label;
    EXPECT_EQ(a.blackStructure, b.whiteStructure) << label;
    // The pawn race lands in Black's sum whichever side it favours, so only
    // the difference of the two sums is symmetric.
    EXPECT_EQ(a.whiteSpace - a.blackSpace, b.blackSpace - b.whiteSpace) << label;
}

TEST(Symmetry, MirroredPositionScoresTheSameForTheOtherColour) {
    for (const char* fen : kPositions) {
        for (int gameLength : {4, 25, 60}) {
            std::string mirrored = MirrorFen(fen);
            EvalFigures a = EvaluateFen(fen, gameLength);
            EvalFigures b = EvaluateFen(mirrored, gameLength);
            ExpectSameForTheSideToMove(a, b, std::string(fen) + " @" + std::to_string(gameLength));
        }
    }
}

TEST(Symmetry, RookBetweenItsPawnsCountsAsBehindThePasserOnlyForWhite) {
    // White rook e4 between e2 and the passed e6; the mirror has the black
    // rook on e5 between e7 and the passed e3.
    const char* fen = "4k3/8/4P3/8/4R3/8/4P3/4K3 w - - 0 1";
    EvalFigures white = EvaluateFen(fen, 60);
    EvalFigures black = EvaluateFen(MirrorFen(fen), 60);
    // Both pawns are passed, so the bonus is the 50 for two on the file.
    EXPECT_EQ((white.whiteSpace - white.blackSpace) - (black.blackSpace - black.whiteSpace), 50);
}

TEST(MirrorFen, TurnsTheBoardAndSwapsTheColours) {
    EXPECT_EQ(MirrorFen("r3k2r/p7/8/8/8/8/7P/R3K3 w Qkq - 3 20"),
              "r3k3/7p/8/8/8/8/P7/R3K2R b KQq - 3 20");
}

}  // namespace
}  // namespace velmorant
