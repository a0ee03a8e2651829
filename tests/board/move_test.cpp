/*
 * Checks that playing a move keeps several records of one position in step: the Board array, the
 * two piece lists, the castling rights and the bit sets behind BoardIsOk. The tests set up a
 * position, call MovePiece or PlayMove with a from and a to square, and read the globals back.
 * PlayMove's third argument is 0, kEnPassant or the code of the piece a pawn becomes. The position
 * is global, so each new one needs a fresh setup.
 */
#include "board/move.h"

#include <gtest/gtest.h>

#include "board/attack.h"
#include "board/board.h"
#include "board/setup.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::SetUpPosition;
using testing::StartNewGame;

// Gives the first slot holding the square, or -1. A victim's slot must be looked up before the
// move, because the capture overwrites it with a marker.
int SlotOf(const int* list, int square) {
    for (int i = 0; i < 16; i++)
        if (list[i] == square) return i;
    return -1;
}

TEST(MovePiece, MovesTheSlotAndMarksACapture) {
    StartNewGame();
    MovePiece(E2, E4);
    EXPECT_EQ(Board[E4], WPAWN);
    EXPECT_EQ(Board[E2], EMPTY);
    // StartNewGame lists the e2 pawn in slot 7. LoadFen would put him in slot 4 and
    // RebuildPieceLists in slot 3, so the number fits this setup alone.
    EXPECT_EQ(WPieceList[7], E4);
    EXPECT_EQ(SlotOf(WPieceList, E2), -1);

    SetUpPosition("4k3/8/8/3n4/8/8/8/3QK3 w - -");
    int knightSlot = SlotOf(BPieceList, D5);
    int queenSlot = SlotOf(WPieceList, D1);
    MovePiece(D1, D5);
    EXPECT_EQ(BPieceList[knightSlot], kSlotCaptured);
    EXPECT_EQ(WPieceList[queenSlot], D5);
    EXPECT_EQ(Board[D5], WQUEEN);
}

TEST(PlayMove, CastlingMovesTheRookAndGivesUpCastling) {
    SetUpPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    PlayMove(E1, G1, 0);
    EXPECT_EQ(Board[G1], WKING);
    EXPECT_EQ(Board[F1], WROOK);
    EXPECT_EQ(Board[H1], EMPTY);
    // Castling clears WCanCastle but leaves both side flags at 1, though the h1 rook has moved, so
    // a side flag counts only together with WCanCastle. CastleFlags loses White's bits 1 and 2: 15
    // - 3 = 12.
    EXPECT_EQ(WCanCastle, 0);
    EXPECT_EQ(CastleFlags, 12);
    EXPECT_EQ(WCastleKingside, 1);
    EXPECT_EQ(WCastleQueenside, 1);

    SideToMove = kBlack;
    PlayMove(E8, C8, 0);
    EXPECT_EQ(Board[C8], BKING);
    EXPECT_EQ(Board[D8], BROOK);
    EXPECT_EQ(Board[A8], EMPTY);
    EXPECT_EQ(BCanCastle, 0);
    EXPECT_EQ(CastleFlags, 0);
    EXPECT_TRUE(BoardIsOk());
}

TEST(PlayMove, AQueenOnE1DoesNotCastle) {
    SetUpPosition("4k3/8/8/8/8/8/8/4Q2R w - -");
    Board[E1] = WQUEEN;
    PlayMove(E1, G1, 0);
    EXPECT_EQ(Board[G1], WQUEEN);
    EXPECT_EQ(Board[H1], WROOK);
}

TEST(PlayMove, EnPassantAndPromotion) {
    SetUpPosition("4k3/4P3/8/3pP3/8/8/8/4K3 w - -");
    int pawnSlot = SlotOf(BPieceList, D5);
    // The pawn taken stands on d5, not on the target d6. His slot becomes kSlotUnused, where the
    // ordinary capture in the MovePiece test leaves kSlotCaptured.
    PlayMove(E5, D6, kEnPassant);
    EXPECT_EQ(Board[D6], WPAWN);
    EXPECT_EQ(Board[D5], EMPTY);
    EXPECT_EQ(BPieceList[pawnSlot], kSlotUnused);
    PlayMove(E7, E8, WQUEEN);
    EXPECT_EQ(Board[E8], WQUEEN);

    SetUpPosition("4k3/8/8/8/4Pp2/8/3p4/4K3 b - -");
    int whiteSlot = SlotOf(WPieceList, E4);
    PlayMove(F4, E3, kEnPassant);
    EXPECT_EQ(Board[E3], BPAWN);
    EXPECT_EQ(Board[E4], EMPTY);
    EXPECT_EQ(WPieceList[whiteSlot], kSlotUnused);
    PlayMove(D2, D1, BKNIGHT);
    EXPECT_EQ(Board[D1], BKNIGHT);
    // The bit sets follow the pawn taken en passant and the promotion.
    EXPECT_TRUE(BoardIsOk());
}

TEST(PlayMove, RightsLostByKingAndRookMovesAndCornerCaptures) {
    // In castleFlags White's king side is bit 1 and his queen side 2; Black's are 4 and 8. The h1
    // rook taking on h8 costs each colour one right: 15 - 1 - 4 = 10.
    struct Case {
        const char* fen;
        int from, to, castleFlags, wk, wq, wcan, bk, bq, bcan;
    } cases[] = {
        // A rook leaving its corner loses that side only.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", H1, H5, 14, 0, 1, 1, 1, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", A1, A5, 13, 1, 0, 1, 1, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", H8, H5, 11, 1, 1, 1, 0, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", A8, A5, 7, 1, 1, 1, 1, 0, 1},
        // A king move loses both.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", E1, E2, 12, 1, 1, 0, 1, 1, 1},
        // A rook captured on its corner takes its right with it.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", H1, H8, 10, 0, 1, 1, 0, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", A8, A1, 5, 1, 0, 1, 1, 0, 1},
        {"r3k2r/6B1/8/8/8/8/8/R3K2R w KQkq -", G7, H8, 11, 1, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        PlayMove(c.from, c.to, 0);
        EXPECT_EQ(CastleFlags, c.castleFlags) << c.fen << " " << c.from << "-" << c.to;
        EXPECT_EQ(WCastleKingside, c.wk) << c.from << "-" << c.to;
        EXPECT_EQ(WCastleQueenside, c.wq) << c.from << "-" << c.to;
        EXPECT_EQ(WCanCastle, c.wcan) << c.from << "-" << c.to;
        EXPECT_EQ(BCastleKingside, c.bk) << c.from << "-" << c.to;
        EXPECT_EQ(BCastleQueenside, c.bq) << c.from << "-" << c.to;
        EXPECT_EQ(BCanCastle, c.bcan) << c.from << "-" << c.to;
        EXPECT_TRUE(BoardIsOk());
    }
}

// The en passant case passes 0 rather than kEnPassant, and d6 is empty, yet a pawn is expected:
// the victim comes from neither the flag nor the target square alone. -1 means nothing was taken.
TEST(PlayMove, NotesThePieceItTook) {
    struct Case {
        const char* fen;
        int from, to, victim;
    } cases[] = {
        {"4k3/8/8/3n4/8/8/8/3QK3 w - -", D1, D5, BKNIGHT},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", E5, D6, BPAWN},  // en passant
        {"4k3/8/8/8/8/8/8/3QK3 w - -", D1, D5, -1},
        {"r3k3/8/8/8/8/8/8/R3K3 b - -", A8, A1, WROOK},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        PlayMove(c.from, c.to, 0);
        EXPECT_EQ(LastMoveVictim, c.victim) << c.fen;
    }
}

TEST(SquareAttacked, FindsTheFirstAttackerOnEachLine) {
    StartNewGame();
    // The second argument is the attacking colour, 1 for White and 0 for Black, the reverse of
    // SideToMove, where 1 is Black.
    EXPECT_EQ(SquareAttacked(F3, 0), 0);
    EXPECT_EQ(SquareAttacked(F6, 0), 1);
    EXPECT_EQ(SquareAttacked(F3, 1), 1);
    EXPECT_EQ(SquareAttacked(E4, 1), 0);
    EXPECT_EQ(SquareAttacked(D2, 0), 0);

    // The pawn cases guard the board's edge. With a1 = 0, h3 + 9 = 23 + 9 = 32 is a5, a2 + 7 = 15
    // is h2, and h7 - 7 = 48 is a7: capture steps by number that no pawn can make. In the line
    // cases a man in between blocks the attack, whatever his colour.
    struct Case {
        const char* fen;
        int square, colour, attacked;
    } cases[] = {
        {"k7/8/8/8/8/8/8/R3K3 w - -", A8, 1, 1},
        {"k7/8/8/8/P7/8/8/R3K3 w - -", A8, 1, 0},
        {"4k3/8/8/8/8/7P/8/4K3 w - -", G4, 1, 1},
        {"4k3/8/8/8/8/7P/8/4K3 w - -", A5, 1, 0},  // h3 is not below a5
        {"4k3/8/8/8/8/8/p7/4K3 w - -", H2, 0, 0},  // a2 does not reach h2 by wrapping
        {"4k3/8/8/8/8/8/p7/4K3 w - -", B1, 0, 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - -", H2, 1, 0},  // a2 is not below h2's neighbours
        {"4k3/7p/8/8/8/8/8/4K3 w - -", A7, 0, 0},  // nor h7 above a7's
        {"4k3/8/8/8/8/8/8/r3K3 w - -", E1, 0, 1},
        {"4k3/8/8/8/8/8/8/r2NK3 w - -", E1, 0, 0},
        {"4k3/8/8/8/1b6/8/8/4K3 w - -", E1, 0, 1},
        {"4k3/8/8/8/8/5n2/8/4K3 w - -", E1, 0, 1},
        {"8/8/8/8/8/8/3k4/4K3 w - -", E1, 0, 1},
        {"7k/8/8/8/8/8/8/K6q w - -", A1, 0, 1},
        {"7k/8/8/8/8/8/8/K5Nq w - -", A1, 0, 0},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        EXPECT_EQ(SquareAttacked(c.square, c.colour), c.attacked) << c.fen << " sq " << c.square;
    }
}

}  // namespace
}  // namespace velmorant
