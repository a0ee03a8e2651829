// The two move generators: order of the list, scores, pawn edge cases, en
// passant from the game record and castling conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "move_list.h"
#include "movegen/movegen.h"
#include "position_check.h"
#include "search/makemove.h"

namespace velmorant::testing {
namespace {

// Sets up small positions, runs one of the two generators and reads back what it left in the move
// list. A generator fills the row for the ply it is given and returns the number of entries; the
// helpers turn that row into entries of from, to, kind and score, which are compared in list order
// unless a test sorts or filters them first. Position, game record and list are shared global
// state, so each case sets up its board, records a last move if it needs one, and only then
// generates.
TEST(GenerateMoves, StartPositionListsTwentyMovesInSlotAndTableOrder) {
    StartNewGame();
    int n = GenerateMoves(kWhite, CastleFlags, 0);
    std::vector<Entry> expected;
    for (const char* text :
         {"b1a3", "b1c3", "g1f3", "g1h3", "d2d4", "d2d3", "e2e4", "e2e3", "c2c4", "c2c3",
          "f2f4", "f2f3", "b2b4", "b2b3", "g2g4", "g2g3", "a2a4", "a2a3", "h2h4", "h2h3"})
        expected.push_back(Move(text, 0, 0));
    EXPECT_EQ(RowEntries(0, n), expected);

    // Black's list goes to row 1, so this also checks that the ply argument selects the row that
    // is written.
    n = GenerateMoves(kBlack, CastleFlags, 1);
    // An assertion that ends the test on failure, because front() below has no meaning on an empty
    // row.
    ASSERT_EQ(n, 20);
    EXPECT_EQ(RowEntries(1, n).front(), Move("b8a6", 0, 0));
    for (const Entry& e : RowEntries(1, n)) EXPECT_EQ(e.score, 0) << e;
}

TEST(GenerateMoves, PromotionsComeQueenFirstWithTheirValues) {
    SetUpPosition("k4r2/4P3/8/8/8/8/8/4K3 w - -");
    int n = GenerateMoves(kWhite, 0, 0);
    // A promotion scores the value of the new piece, and a capture adds its victim: queening on e8
    // gives 9750, queening by taking the f8 rook gives 9750 + 5000 = 14750. Kinds run from 4 down
    // to 1, and the last two tie at 3250. The push comes before the capture here, while
    // GenerateCaptures lists them the other way round.
    std::vector<Entry> expected = {Move("e7e8", 4, 9750),  Move("e7e8", 3, 5000),
                                   Move("e7e8", 2, 3250),  Move("e7e8", 1, 3250),
                                   Move("e7f8", 4, 14750), Move("e7f8", 3, 10000),
                                   Move("e7f8", 2, 8250),  Move("e7f8", 1, 8250)};
    // Filtering by from-square keeps the king's moves out of the comparison.
    EXPECT_EQ(EntriesFrom(0, n, "e7"), expected);
}

// Pawn steps that would wrap from one edge file to the other are refused.
TEST(GenerateMoves, PawnCapturesDoNotWrapAroundTheBoard) {
    struct Case {
        const char* fen;
        int colour;
        const char* pawn;
        std::vector<Entry> moves;
    };
    // Squares count from a1 = 0 along the ranks, so an unchecked capture step can land on the
    // opposite edge. From a7 (48), +7 is h7 (55); from h3 (23), +9 is a5 (32); from h7, -7 is a7.
    // An enemy pawn waits on each of these squares to make a wrapped capture show up. From a2 (8),
    // -9 would even leave the board, while -7 is the real capture on b1. Black's promotion kinds
    // are White's plus six.
    const Case cases[] = {
        {"7k/P6p/8/8/8/8/8/K7 w - -",
         kWhite,
         "a7",
         {Move("a7a8", 4, 9750), Move("a7a8", 3, 5000), Move("a7a8", 2, 3250),
          Move("a7a8", 1, 3250)}},
        {"k7/8/8/p7/8/7P/8/K7 w - -", kWhite, "h3", {Move("h3h4", 0, 0)}},
        {"k7/P6p/8/8/8/8/8/K7 b - -", kBlack, "h7", {Move("h7h5", 0, 0), Move("h7h6", 0, 0)}},
        {"k7/8/8/8/8/8/p7/1R5K b - -",
         kBlack,
         "a2",
         {Move("a2a1", 10, 9750), Move("a2a1", 9, 5000), Move("a2a1", 8, 3250),
          Move("a2a1", 7, 3250), Move("a2b1", 10, 14750), Move("a2b1", 9, 10000),
          Move("a2b1", 8, 8250), Move("a2b1", 7, 8250)}},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        int n = GenerateMoves(c.colour, 0, 0);
        EXPECT_EQ(EntriesFrom(0, n, c.pawn), c.moves) << c.fen;
    }
}

TEST(GenerateMoves, CapturesScoreTheVictimEvenAKing) {
    SetUpPosition("4k3/8/8/8/Q7/2r5/8/1N2K3 w - -");
    int n = GenerateMoves(kWhite, 0, 0);
    std::vector<Entry> list = RowEntries(0, n);
    // The text holds both squares: Sq reads the first two characters, and text + 2 points at the
    // destination.
    auto scoreOf = [&](const char* text) {
        for (const Entry& e : list)
            if (e.from == Sq(text) && e.to == Sq(text + 2)) return e.score;
        // A quiet move scores 0, so a missing move needs a value of its own; otherwise the a4d7
        // check would pass without the move being listed.
        return -1;
    };
    EXPECT_EQ(scoreOf("a4e8"), 10000);  // the king is a victim like any other
    EXPECT_EQ(scoreOf("b1c3"), 5000);
    EXPECT_EQ(scoreOf("a4d7"), 0);
    // The queen's diagonal ends at the king: nothing beyond it.
    EXPECT_FALSE(Contains(list, Sq("a4"), Sq("f8")));
}

// En passant needs the enemy pawn's double step as the last recorded move;
// the FEN field does not count.
TEST(GenerateMoves, EnPassantFollowsARecordedDoubleStepOnly) {
    struct Case {
        const char* fen;
        int colour;
        const char* lastMove;  // recorded before generating, or null
        std::vector<Entry> enPassant;
    };
    // The first two cases share one board and differ only in the recorded step, two ranks against
    // one. In the c7c5 case the double step is real, but the pawn does not land beside e5. The
    // score of 1000 is the value of the pawn taken.
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", kWhite, "d7d5", {Move("e5d6", kEnPassant, 1000)}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", kWhite, "d6d5", {}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", kWhite, nullptr, {}},
        {"4k3/8/8/2p1P3/8/8/8/4K3 w - -", kWhite, "c7c5", {}},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - -", kBlack, "e2e4", {Move("d4e3", kEnPassant, 1000)}},
        {"4k3/8/8/8/3pPp2/8/8/4K3 b - -",
         kBlack,
         "e2e4",
         {Move("d4e3", kEnPassant, 1000), Move("f4e3", kEnPassant, 1000)}},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        // The position already shows the pawn on its arrival square; recording adds only the
        // history. It has to follow SetUpPosition, which starts with an empty record.
        if (c.lastMove) RecordMove(Sq(c.lastMove), Sq(c.lastMove + 2));
        int n = GenerateMoves(c.colour, 0, 0);
        std::vector<Entry> found;
        for (const Entry& e : RowEntries(0, n))
            if (e.kind == kEnPassant) found.push_back(e);
        // With two capturing pawns the order in the list is not what is tested, so the moves are
        // sorted to match the expected ones, d4 before f4.
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.from < b.from; });
        EXPECT_EQ(found, c.enPassant) << c.fen << " after " << (c.lastMove ? c.lastMove : "-");
    }
}

// Castling: its flag, empty squares between, the rook on its corner, and no
// attack on the king's square, the square it crosses or where it lands.
TEST(GenerateMoves, CastlingNeedsRightsEmptySquaresAndASafePath) {
    struct Case {
        const char* fen;
        // Bits 1 and 2 are White's king and queen side, 4 and 8 Black's, so 3 and 12 give one side
        // both rights. The rights come from this argument; the FEN castling field is "-"
        // throughout.
        int flags;
        std::vector<Entry> castles;
        const char* why;
    };
    // The b-file square matters only for being empty: a knight on a3 attacking b1 does not stop
    // e1c1, but a knight standing on b1 does. The king never crosses that square.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w - -", 3, {Move("e1g1", 0, 0), Move("e1c1", 0, 0)}, "both"},
        {"4k3/8/8/8/8/8/8/R3K2R w - -", 2, {Move("e1c1", 0, 0)}, "only the queen-side bit"},
        {"4k3/8/8/8/8/8/6b1/R3K2R w - -", 3, {Move("e1c1", 0, 0)}, "f1 attacked"},
        {"4k3/8/8/8/8/n7/8/R3K2R w - -",
         3,
         {Move("e1g1", 0, 0), Move("e1c1", 0, 0)},
         "only b1 attacked"},
        {"3rk3/8/8/8/8/8/8/R3K2R w - -", 3, {Move("e1g1", 0, 0)}, "d1 attacked"},
        {"4k3/8/8/8/4r3/8/8/R3K2R w - -", 3, {}, "king in check"},
        {"4k3/8/8/8/8/8/8/N3K2R w - -", 3, {Move("e1g1", 0, 0)}, "no rook on a1"},
        {"4k3/8/8/8/8/8/8/RN2K2R w - -", 3, {Move("e1g1", 0, 0)}, "b1 occupied"},
        {"r3k2r/8/8/8/8/8/8/4K3 b - -", 12, {Move("e8g8", 0, 0), Move("e8c8", 0, 0)}, "black both"},
        {"r3k2r/8/8/8/8/B7/8/4K3 b - -", 12, {Move("e8c8", 0, 0)}, "f8 attacked"},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        // The side to move is the letter after the first space, since the placement field contains
        // none.
        int colour = c.fen[std::string(c.fen).find(' ') + 1] == 'b' ? kBlack : kWhite;
        int n = GenerateMoves(colour, c.flags, 0);
        int king = KingSquare(colour);
        std::vector<Entry> castles;
        // Castling carries kind 0 like an ordinary move, so it is recognised by the king's
        // two-square step, such as e1 (4) to g1 (6) or c1 (2).
        for (const Entry& e : RowEntries(0, n))
            if (e.from == king && (e.to == king + 2 || e.to == king - 2)) castles.push_back(e);
        EXPECT_EQ(castles, c.castles) << c.why;
    }
}

// Captures and promotions with their exchange-style scores.
TEST(GenerateCaptures, ListsLoudMovesWithAttackerAwareScores) {
    struct Case {
        const char* fen;
        int colour;
        const char* lastMove;
        std::vector<Entry> moves;
    };
    // A piece's capture scores victim minus attacker: queen takes pawn is 1000 - 9750 = -8750,
    // king takes knight 3250 - 10000 = -6750. A pawn's own value is not subtracted, so c4d5 keeps
    // the queen's full 9750, and g7h8 making a queen scores 9750 + 3250 = 13000. Promotions
    // without a capture are listed too, but en passant is not, even after a recorded double step.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kWhite, nullptr, {}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", kBlack, nullptr, {}},
        {"4k3/3p4/8/8/8/8/8/3QK3 w - -", kWhite, nullptr, {Move("d1d7", 0, -8750)}},
        {"4k3/3p4/8/8/8/8/3P4/3QK3 w - -", kWhite, nullptr, {}},
        {"4k3/8/8/8/8/5r2/8/4K1N1 w - -", kWhite, nullptr, {Move("g1f3", 0, 1750)}},
        {"4k3/8/8/8/8/8/3n4/4K3 w - -", kWhite, nullptr, {Move("e1d2", 0, -6750)}},
        {"4k3/8/8/3q4/2P5/8/8/4K3 w - -", kWhite, nullptr, {Move("c4d5", 0, 9750)}},
        {"4k3/8/8/8/7b/8/8/4K2R w - -", kWhite, nullptr, {Move("h1h4", 0, -1750)}},
        {"4k3/8/8/8/8/8/1b6/N3K3 b - -", kBlack, nullptr, {Move("b2a1", 0, 0)}},
        {"4k2n/6P1/8/8/8/8/8/4K3 w - -",
         kWhite,
         nullptr,
         {Move("g7h8", 4, 13000), Move("g7h8", 3, 8250), Move("g7h8", 2, 6500),
          Move("g7h8", 1, 6500), Move("g7g8", 4, 9750), Move("g7g8", 3, 5000),
          Move("g7g8", 2, 3250), Move("g7g8", 1, 3250)}},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - -",
         kBlack,
         nullptr,
         {Move("b2a1", 10, 14750), Move("b2a1", 9, 10000), Move("b2a1", 8, 8250),
          Move("b2a1", 7, 8250), Move("b2b1", 10, 9750), Move("b2b1", 9, 5000),
          Move("b2b1", 8, 3250), Move("b2b1", 7, 3250)}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", kWhite, "d7d5", {}},
        // A slider takes the nearest man of each ray, rays in table order
        // (+7 +9 -7 -9 +8 +1 -8 -1); a knight's targets come in list order
        // (-10 before -17).
        {"k7/8/1p1p1p2/3p4/p2Q2p1/3p4/1p1p1p1K/8 w - -",
         kWhite,
         nullptr,
         {Move("d4b6", 0, -8750), Move("d4f6", 0, -8750), Move("d4f2", 0, -8750),
          Move("d4b2", 0, -8750), Move("d4d5", 0, -8750), Move("d4g4", 0, -8750),
          Move("d4d3", 0, -8750), Move("d4a4", 0, -8750)}},
        {"7k/5p2/8/4N3/2p5/3p4/8/K7 w - -",
         kWhite,
         nullptr,
         {Move("e5c4", 0, -2250), Move("e5d3", 0, -2250), Move("e5f7", 0, -2250)}},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        if (c.lastMove) RecordMove(Sq(c.lastMove), Sq(c.lastMove + 2));
        // The whole row is compared, so an extra quiet move or a changed order fails the case.
        int n = GenerateCaptures(c.colour, 3);
        EXPECT_EQ(RowEntries(3, n), c.moves) << c.fen;
    }
}

}  // namespace
}  // namespace velmorant::testing
