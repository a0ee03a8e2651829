// SpaceEval: placement, mobility and the per-piece terms.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace velmorant {
namespace {

using testing::EvaluateFen;

TEST(SpaceEval, OpeningPositionsBeforeAndAfterTheKingPawnMoves) {
    auto start = EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0);
    // Per piece -9 (knights 9 each, bishops 13, rooks -1, queen 29, d2 and
    // e2 -40 each), bishop pair 15, king on e1 4.
    EXPECT_EQ(start.whiteSpace, 10);
    EXPECT_EQ(start.blackSpace, 10);

    auto e4 = EvaluateFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1);
    EXPECT_EQ(e4.whiteSpace, 70);
    EXPECT_EQ(e4.blackSpace, 10);
}

// Small positions scored in full, GameLength 60, no castling rights. The
// comments give White's sum; Black's is mostly -30 for no pawns plus the
// king's endgame square.
TEST(SpaceEval, ScoresEachPieceTermInSmallPositions) {
    struct Case {
        const char* what;
        const char* fen;
        int white, black;
    };
    const Case cases[] = {
        // Rook a1: table 7, hemmed -10, open file 15, mobility 10; knight b1
        // 9; no pawns -30, bare king 800, king e1 36.
        {"rook hemmed on the edge", "k7/8/8/8/8/8/8/RN2K3 w - - 0 1", 837, -30},
        {"rook on the edge with b1 free", "k7/8/8/8/8/8/8/R1N1K3 w - - 0 1", 851, -30},
        // Rook d1: table 13, hemmed -10, open file 60, mobility 21; knight c1 12.
        {"rook hemmed between two pieces", "k7/8/8/8/8/8/8/2NRK3 w - - 0 1", 902, -30},
        {"rook with one side free", "k7/8/8/8/8/8/8/3RK3 w - - 0 1", 902, -30},
        // Hemmed on the a- or h-file beside a knight: the square off the
        // edge is not the h- or a-file square next to it.
        {"rook hemmed on the a-file", "7k/8/8/8/8/8/RN6/4K3 w - - 0 1", 842, -30},
        {"rook hemmed on the h-file", "k7/8/8/8/8/8/6NR/4K3 w - - 0 1", 842, -30},
        // Rook e1: table 13, behind the e5 passer 100, half-open 30, mobility
        // 20; pawn 24. Black: pressure -5 on the attacked e5 pawn.
        {"rook behind its passed pawn", "8/k7/8/4P3/8/8/8/4R2K w - - 0 1", 987, -23},
        // Rook e8 above the pawn: no bonus, tropism 10 to the king on a7.
        {"rook in front of its passed pawn", "4R3/k7/8/4P3/8/8/8/7K w - - 0 1", 893, -23},
        // Queen e1: table 19, two passers on her file 25, half-open 30,
        // mobility 27; pawns 16 and 24; king f1 24.
        {"queen below two passers", "8/k7/8/4P3/4P3/8/8/4QK2 w - - 0 1", 965, -23},
        // Queen e8: the same 25, mobility 29, tropism 10 doubled by her own
        // presence.
        {"queen above two passers", "4Q3/k7/8/4P3/4P3/8/8/5K2 w - - 0 1", 987, -23},
        // Pawns d5 and e5: 24 each plus 720 each as connected passers.
        {"connected passers", "8/k7/8/3PP3/8/8/8/4K3 w - - 0 1", 2324, -18},
        // e5 passed and guarded by the unpassed d4: 24 + 630, d4 16.
        {"protected passer", "8/k7/8/2p1P3/3P4/8/8/4K3 w - - 0 1", 706, 24},
        {"passer protected from the other side", "8/k7/8/4P1p1/5P2/8/8/4K3 w - - 0 1", 702, 20},
        // Rook d1: table 13, against the isolated (70) and weak (60) d6 pawn,
        // half-open file 30, mobility 22; pawn e4 16, king e1 36.
        {"rook facing a weak isolated pawn", "8/k7/3p4/8/4P3/8/8/3RK3 w - - 0 1", 247, -8},
        // Two rooks on the seventh: 45 each, 50 together, tropism 30.
        {"doubled rooks on the seventh", "1k6/R6R/8/8/8/8/8/4K3 w - - 0 1", 976, -18},
        // Bishops c1 and f1 21 each, the pair 15.
        {"bishop pair", "k7/8/8/8/8/8/8/2B1KB2 w - - 0 1", 863, -30},
    };
    for (const Case& c : cases) {
        auto f = EvaluateFen(c.fen, 60);
        EXPECT_EQ(f.whiteSpace, c.white) << c.what;
        EXPECT_EQ(f.blackSpace, c.black) << c.what;
    }
}

// Pairs of positions that differ only where the term looks; the difference
// of one side's sum is the term.
TEST(SpaceEval, TrappedPiecesOutpostsAndDiagonals) {
    struct Case {
        const char* what;
        const char* fen;
        const char* reference;
        bool whiteSum;
        int difference;
    };
    const Case cases[] = {
        {"knight h7 with g7 and h6", "k7/6pN/7p/8/8/8/8/4K3 w - - 0 1",
         "k7/6pN/8/7p/8/8/8/4K3 w - - 0 1", true, -1625},
        {"knight h7 with g7 and f6", "k7/6pN/5p2/8/8/8/8/4K3 w - - 0 1",
         "k7/7N/5pp1/8/8/8/8/4K3 w - - 0 1", true, -1625},
        {"knight h7 with only g7", "k7/6pN/8/8/8/8/8/4K3 w - - 0 1",
         "k7/7N/6p1/8/8/8/8/4K3 w - - 0 1", true, 0},
        {"bishop h7 with f7 and g6", "k7/5p1B/6p1/8/8/8/8/4K3 w - - 0 1",
         "k7/7B/5pp1/8/8/8/8/4K3 w - - 0 1", true, -1625},
        {"black knight h2 with g2 and h3", "4k3/8/8/8/8/7P/6Pn/K7 w - - 0 1",
         "4k3/8/8/8/7P/8/6Pn/K7 w - - 0 1", false, -1625},
        // d6 can challenge a knight on e5, b6 cannot.
        {"knight outpost on e5", "k7/8/1p6/4N3/8/8/8/4K3 w - - 0 1",
         "k7/8/3p4/4N3/8/8/8/4K3 w - - 0 1", true, 36},
        // g7 on the long diagonal: weight 4, the ray ends on it (+2 hit
        // instead of h8's 1), and the attacked passer is pressed (+5).
        {"bishop a1 with a pawn on its diagonal", "k7/6p1/8/8/8/8/8/B6K w - - 0 1",
         "k7/8/6p1/8/8/8/8/B6K w - - 0 1", true, 10},
    };
    for (const Case& c : cases) {
        auto a = EvaluateFen(c.fen, 60);
        auto b = EvaluateFen(c.reference, 60);
        int diff = c.whiteSum ? a.whiteSpace - b.whiteSpace : a.blackSpace - b.blackSpace;
        EXPECT_EQ(diff, c.difference) << c.what;
    }
}

TEST(SpaceEval, BlockadeBonusGoesToTheBlockadingSide) {
    auto blocked = EvaluateFen("8/k7/4n3/4P3/8/8/8/4K3 w - - 0 1", 60);
    auto beside = EvaluateFen("8/k7/3n4/4P3/8/8/8/4K3 w - - 0 1", 60);
    // Knight e6: table 9, mobility 18, blockade 60; no pawns -30, king a7 12.
    EXPECT_EQ(blocked.blackSpace, 69);
    // On d6 its table and mobility are the same: only the blockade differs.
    EXPECT_EQ(blocked.blackSpace - beside.blackSpace, 60);
    EXPECT_EQ(blocked.whiteSpace, beside.whiteSpace);
}

}  // namespace
}  // namespace velmorant
