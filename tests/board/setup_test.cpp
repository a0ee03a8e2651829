/*
 * Pins down how FEN text becomes the global position and how broken text is refused. LoadFen fills
 * the board, piece lists, side and rights. LoadFenChecked does the same for sound text and returns
 * an empty string; otherwise it returns a reason and leaves the position alone. It can also report
 * the en passant square and the half-move count. RebuildPieceLists renews the lists, bit sets and
 * noted slots, listing the men in another order than LoadFen, and BoardIsOk tells whether these
 * records agree.
 */
#include "board/setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::vector<int> List(const int* list) {
    return std::vector<int>(list, list + 16);
}

TEST(LoadFen, ListsPiecesInTextOrderWithTheKingInSlot15) {
    StartNewGame();
    EXPECT_EQ(LoadFen(kStartFen), 0);
    EXPECT_EQ(KingSlot, 15);
    // FEN text runs from a8 to h1, so White's pawns come before his pieces and Black's after. The
    // king is taken out of that order: e1 would otherwise fall between d1 and f1.
    EXPECT_EQ(List(WPieceList),
              (std::vector<int>{A2, B2, C2, D2, E2, F2, G2, H2, A1, B1, C1, D1, F1, G1, H1, E1}));
    EXPECT_EQ(List(BPieceList),
              (std::vector<int>{A8, B8, C8, D8, F8, G8, H8, A7, B7, C7, D7, E7, F7, G7, H7, E8}));
    EXPECT_EQ(WPieceListLen, 16);
    EXPECT_EQ(WCastleKingside + WCastleQueenside + WCanCastle, 3);
    EXPECT_EQ(BCastleKingside + BCastleQueenside + BCanCastle, 3);
    EXPECT_TRUE(BoardIsOk());
}

TEST(LoadFen, FewerPiecesLeaveUnusedSlots) {
    StartNewGame();
    LoadFen("4k3/8/8/8/8/8/4P3/4K3 b - -");
    EXPECT_EQ(SideToMove, 1);
    EXPECT_EQ(WPieceList[0], E2);
    // The list is not packed: the pawn fills slot 0, the king slot 15, and the 14 between stay
    // unused. A loop over it has to skip kSlotUnused, not stop there, or it misses the king.
    for (int slot = 1; slot < 15; slot++) EXPECT_EQ(WPieceList[slot], kSlotUnused);
    EXPECT_EQ(BPieceList[0], kSlotUnused);
    EXPECT_EQ(BPieceList[15], E8);
    EXPECT_TRUE(BoardIsOk());
}

// The validator also holds the kept bit sets and slots to the board: a man
// missing from its piece's set, standing in the other colour's, or with a
// wrong slot noted on his square breaks it, and setup leaves them right.
TEST(BoardIsOk, RefusesBitSetsOutOfStepWithTheBoard) {
    struct Case {
        const char* what;
        std::uint64_t* set;
        int square;
    };
    const Case cases[] = {
        {"white pawn missing from its set", &PieceBits[WPAWN], E2},
        {"black knight missing from the black men", &MenBits[kBlack], G8},
        {"white king also in the black men", &MenBits[kBlack], E1},
        {"empty square in the rook set", &PieceBits[BROOK], E4},
    };
    // The XOR flips one bit, so it removes a man who is in the set (e2) and adds one who is not
    // (e1 among the black men). Reloading keeps one case's damage out of the next, and the ASSERT
    // ties the later refusal to the flip.
    for (const Case& c : cases) {
        LoadFen(kStartFen);
        ASSERT_TRUE(BoardIsOk());
        *c.set ^= std::uint64_t{1} << c.square;
        EXPECT_FALSE(BoardIsOk()) << c.what;
        RebuildPieceLists();
        EXPECT_TRUE(BoardIsOk()) << c.what;
    }
    // The same for the slot noted on a man's square.
    LoadFen(kStartFen);
    // LoadFen lists e2 in slot 4, and 4 ^ 1 = 5 is the slot of f2, so the square now points at
    // another man's entry.
    SquareSlot[E2] ^= 1;
    EXPECT_FALSE(BoardIsOk());
    RebuildPieceLists();
    EXPECT_TRUE(BoardIsOk());
    StartNewGame();
    EXPECT_TRUE(BoardIsOk());
    // Bit n stands for square n, so rank 2 is bits 8 to 15 and Black's two ranks are bits 48 to
    // 63.
    EXPECT_EQ(PieceBits[WPAWN], 0xFF00u);
    EXPECT_EQ(MenBits[kBlack], 0xFFFF000000000000u);
}

TEST(LoadFen, SideAndCastlingFields) {
    // One right is enough to set a colour's can-castle flag, as "Kq" shows for both. A capital B
    // leaves White to move.
    struct Case {
        const char* fen;
        int side, wk, wq, wcan, bk, bq, bcan;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", 0, 1, 0, 1, 0, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - -", 1, 0, 0, 0, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R B KQkq -", 0, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        StartNewGame();
        EXPECT_EQ(LoadFen(c.fen), c.side) << c.fen;
        EXPECT_EQ(WCastleKingside, c.wk) << c.fen;
        EXPECT_EQ(WCastleQueenside, c.wq) << c.fen;
        EXPECT_EQ(WCanCastle, c.wcan) << c.fen;
        EXPECT_EQ(BCastleKingside, c.bk) << c.fen;
        EXPECT_EQ(BCastleQueenside, c.bq) << c.fen;
        EXPECT_EQ(BCanCastle, c.bcan) << c.fen;
    }
}

TEST(RebuildPieceLists, MostAdvancedPiecesFirst) {
    StartNewGame();
    LoadFen(kStartFen);
    RebuildPieceLists();
    // White's squares run down from h2 (15) and Black's up from a7 (48), which puts the men
    // nearest the enemy first. The king keeps slot 15 wherever he stands.
    EXPECT_EQ(List(WPieceList),
              (std::vector<int>{H2, G2, F2, E2, D2, C2, B2, A2, H1, G1, F1, D1, C1, B1, A1, E1}));
    EXPECT_EQ(List(BPieceList),
              (std::vector<int>{A7, B7, C7, D7, E7, F7, G7, H7, A8, B8, C8, D8, F8, G8, H8, E8}));
    EXPECT_EQ(KingSlot, 15);
    EXPECT_TRUE(BoardIsOk());
}

// A snapshot of everything a refused setup must leave alone.
struct Snapshot {
    int board[64], w[16], b[16], kingSlot, side, rights[6];
    static Snapshot Take() {
        Snapshot s;
        std::memcpy(s.board, Board, sizeof s.board);
        std::memcpy(s.w, WPieceList, sizeof s.w);
        std::memcpy(s.b, BPieceList, sizeof s.b);
        s.kingSlot = KingSlot;
        s.side = SideToMove;
        int r[6] = {WCastleKingside, WCastleQueenside, WCanCastle,
                    BCastleKingside, BCastleQueenside, BCanCastle};
        std::memcpy(s.rights, r, sizeof r);
        return s;
    }
    // Comparing raw bytes works because the members are all ints, which leaves no padding, and
    // Take fills each of them. A new member must be filled there too, or equal positions could
    // compare as different.
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

TEST(LoadFenChecked, RefusesBrokenTextAndKeepsTheGame) {
    const char* bad[] = {
        "",
        "   ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",             // 7 ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",  // 9 ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // 9 squares
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // 7 squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",    // unknown letter
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",      // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq -",    // two white kings
        "qqqqkqqq/qqqqqqqq/qqqq4/8/8/8/8/4K3 w - -",               // 18 black pieces
        "P3k3/8/8/8/8/8/8/4K3 w - -",                              // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 w - -",                              // pawn on the first rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",    // side field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",             // no side field
        "4k3/8/8/8/8/8/8/4R1K1 w - -",                             // Black in check, White to move
    };
    StartNewGame();
    LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // One snapshot serves the whole list, since no refusal may change anything. Its position
    // matches none of the bad texts, so a setup abandoned halfway would show.
    const Snapshot before = Snapshot::Take();
    for (const char* fen : bad) {
        std::string reason = LoadFenChecked(fen);
        EXPECT_FALSE(reason.empty()) << fen;
        EXPECT_TRUE(Snapshot::Take() == before) << fen;
    }
    EXPECT_NE(LoadFenChecked("4k3/8/8/8/8/8/8/4R1K1 w - -").find("check"), std::string::npos);
    EXPECT_EQ(LoadFenChecked("4k3/8/8/8/8/8/8/8 w - -"), "White must have exactly one king");
}

TEST(LoadFenChecked, SetsUpSoundTextAsLoadFenDoes) {
    StartNewGame();
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    LoadFen(fen);
    const Snapshot plain = Snapshot::Take();
    // Without this new game the position from LoadFen would still stand, and a LoadFenChecked that
    // did nothing would pass the comparison.
    StartNewGame();
    EXPECT_EQ(LoadFenChecked(fen), "");
    EXPECT_TRUE(Snapshot::Take() == plain);
    // The side to move may stand in check.
    EXPECT_EQ(LoadFenChecked("4k3/8/8/8/8/8/8/4K2r w - -"), "");
    EXPECT_EQ(SideToMove, 0);
}

TEST(LoadFenChecked, DropsCastlingRightsWithoutKingAndRookAtHome) {
    StartNewGame();
    // Surplus rights are dropped without refusing the text. White has a rook on h1 alone and Black
    // on a8 alone, so K and q survive from KQkq. In the second text White's king on f1 costs him
    // both rights.
    EXPECT_EQ(LoadFenChecked("r3k3/8/8/8/8/8/8/4K2R w KQkq -"), "");
    EXPECT_EQ(WCastleKingside, 1);
    EXPECT_EQ(WCastleQueenside, 0);
    EXPECT_EQ(WCanCastle, 1);
    EXPECT_EQ(BCastleKingside, 0);
    EXPECT_EQ(BCastleQueenside, 1);
    EXPECT_EQ(LoadFenChecked("r3k2r/8/8/8/8/8/8/R4K1R w KQkq -"), "");
    EXPECT_EQ(WCanCastle, 0);
}

TEST(LoadFenChecked, ReadsTheEnPassantSquareOnlyWhereTheDoubleStepShows) {
    // The square f6 is kept when White is to move, a black pawn stands on f5, and f6 and f7 are
    // empty, as after f7-f5. For d3 the same holds with the colours changed. A square that fails
    // this gives -1, while the rest of the text still loads.
    struct Case {
        const char* fen;
        int enPassant, halfMoves;
    } cases[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", F6, 0},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2", D3, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 37 80", -1, 37},
        // No pawn that could have made the step, a square behind it taken,
        // the wrong rank for the side to move, or no such square at all.
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", -1, 0},
        {"rnbqkbnr/ppp1pNpp/8/3pPp2/8/8/PPPP1PPP/RNBQKB1R w KQkq f6 5 3", -1, 5},
        {"rnbqkbnr/ppp1p1p1/5n2/3pPp2/8/8/PPPP1PPP/RNBQKB1R w KQkq f6 0 3", -1, 0},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR w KQkq d3 0 2", -1, 0},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq z9 0 2", -1, 0},
        // Fields left out, or not numbers.
        {"4k3/8/8/8/8/8/8/4K3 w -", -1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", -1, 0},
    };
    for (const Case& c : cases) {
        StartNewGame();
        FenCounters counters;
        // 99 is neither a square nor -1, so reading -1 afterwards proves that the call wrote the
        // field itself.
        counters.enPassant = 99;
        ASSERT_EQ(LoadFenChecked(c.fen, counters), "") << c.fen;
        EXPECT_EQ(counters.enPassant, c.enPassant) << c.fen;
        EXPECT_EQ(counters.halfMoves, c.halfMoves) << c.fen;
    }
}

}  // namespace
}  // namespace velmorant
