/*
 * Hand-written book text, a position and a hand-made root move list go in through the globals, and
 * BookProbe must answer with the index of the move to play or with one of its two "no move" codes.
 * The probe tests share an order: load the book, set up the position, fill row 0 of MoveStack,
 * then probe with the length of that row. The later tests turn to MakeMove2 and UnMakeMove2, first
 * on sound piece lists and then on lists damaged on purpose, where the text in the depth log is
 * what counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "book_fixture.h"
#include "driver/settings.h"
#include "position_check.h"

namespace velmorant {
namespace {

constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";

// kind is 0 for a move without extra effect (castling included, given as the king's two-square
// step), kEnPassant, or the code of the piece a pawn promotes to.
struct RootMove {
    int from, to, kind;
};

// Writes the root list into MoveStack row 0; returns its length.
int FillRootMoves(const std::vector<RootMove>& moves) {
    // Ends as the row length, which the caller must hand to BookProbe; entries past it may be left
    // over from a longer list.
    int n = 0;
    for (const RootMove& m : moves) {
        MoveStack.from[0][n] = m.from;
        MoveStack.to[0][n] = m.to;
        MoveStack.kind[0][n] = m.kind;
        MoveStack.score[0][n] = 0;
        n++;
    }
    return n;
}

// Everything the probe must leave as it found it.
struct PositionState {
    // Copies rather than pointers, so a snapshot stays fixed while the globals change.
    std::vector<int> board, white, black;
    int castleFlags, side;

    static PositionState Now() {
        return {std::vector<int>(Board, Board + 64), std::vector<int>(WPieceList, WPieceList + 16),
                std::vector<int>(BPieceList, BPieceList + 16), CastleFlags, SideToMove};
    }
    bool operator==(const PositionState&) const = default;
};

// The order matters: the tests expect indexes into this list, 0 for e7e5, 1 for c7c5, 2 for d7d5
// and 3 for g8f6.
const std::vector<RootMove> kRepliesToE4 = {{E7, E5, 0}, {C7, C5, 0}, {D7, D5, 0}, {G8, F6, 0}};

// Each book line is the position after a reply, with White to move, so a low value there is good
// for Black. Here e7e5 leads to 10 and c7c5 to -5, so index 1 wins; d7d5 and g8f6 lead to no book
// position and do not compete.
TEST_F(BookFixture, ProbePicksTheReplyOfLowestValue) {
    LoadBookText(
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce 10\n"
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce -5\n");
    testing::SetUpPosition(kAfterE4);
    int n = FillRootMoves(kRepliesToE4);
    EXPECT_EQ(BookProbe(kBlack, n), 1);  // c7c5
    EXPECT_EQ(BookMisses, 0);
}

// The book text lists d7d5 first on purpose: the tie at 4 must be settled by the order of the root
// list, not by that of the book.
TEST_F(BookFixture, ProbeKeepsTheEarlierMoveOnEqualValues) {
    LoadBookText(
        "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce 4\n"
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce 4\n"
        "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce 4\n");
    testing::SetUpPosition(kAfterE4);
    int n = FillRootMoves(kRepliesToE4);
    EXPECT_EQ(BookProbe(kBlack, n), 1);  // c7c5 comes before d7d5 and g8f6
}

TEST_F(BookFixture, ThreeMissesGiveTheBookUpUntilTheNextGame) {
    LoadBookText("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - ; ce 10\n");
    // No move from this pawn ending reaches the single book position, so each probe is a miss.
    testing::SetUpPosition("4k3/8/8/8/8/8/4P3/4K3 w - -");
    int n = FillRootMoves({{E2, E3, 0}, {E2, E4, 0}, {E1, D1, 0}});
    for (int miss = 1; miss <= 3; miss++) {
        EXPECT_EQ(BookProbe(kWhite, n), kBookNoMove);
        EXPECT_EQ(BookMisses, miss);
    }
    EXPECT_EQ(LastMoveFrom, E1);  // the last move tried
    // No root move starts on a8, so this marker shows whether the next probe tried one.
    LastMoveFrom = LastMoveTo = A8;
    EXPECT_EQ(BookProbe(kWhite, n), kBookGivenUp);
    EXPECT_EQ(LastMoveFrom, A8);  // no move was tried
    EXPECT_EQ(BookMisses, 3);

    // An empty root list is a miss too.
    testing::StartNewGame();
    EXPECT_EQ(BookMisses, 0);
    EXPECT_EQ(BookProbe(kWhite, 0), kBookNoMove);
    EXPECT_EQ(BookMisses, 1);

    // A new game consults the book again, and a hit leaves the count alone.
    testing::SetUpPosition(kAfterE4);
    n = FillRootMoves(kRepliesToE4);
    // One miss short of giving up: the probe still has to look, and its hit must neither raise the
    // count nor clear it.
    BookMisses = 2;
    EXPECT_EQ(BookProbe(kBlack, n), 0);
    EXPECT_EQ(BookMisses, 2);
}

// Root moves that do more than move one piece: the book holds the position
// each should lead to, and the probe must find it and leave the board, the
// piece lists and the castling mask exactly as they were.
TEST_F(BookFixture, SpecialRootMovesAreLookedUpAndTakenBack) {
    // Expected is 1 in each case, with a decoy at index 0, so a probe that took the first move
    // would fail. In the under-promotion case the three moves lead to 8, 6 and 7, and the knight
    // at index 1 has the lowest. Where the decoy is not in the book, the wanted move is found only
    // if its side effects, such as the rook's jump or the removal of the pawn taken en passant,
    // were really made on the board.
    struct Case {
        const char* name;
        const char* fen;
        std::vector<RootMove> moves;
        const char* book;
        int expected;
    } cases[] = {
        {"white castles queen-side",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
         {{E1, G1, 0}, {E1, C1, 0}, {A1, A2, 0}},
         "r3k2r/8/8/8/8/8/8/R4RK1 b kq - ; e 5\n"
         "r3k2r/8/8/8/8/8/8/2KR3R b kq - ; e 3\n",
         1},
        {"black castles king-side",
         "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
         {{E8, C8, 0}, {E8, G8, 0}, {H8, H7, 0}},
         "r4rk1/8/8/8/8/8/8/R3K2R w KQ - ; e -2\n"
         "2kr3r/8/8/8/8/8/8/R3K2R w KQ - ; e 6\n",
         1},
        {"a king step gives up castling",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
         {{E1, E2, 0}, {E1, F1, 0}},
         "r3k2r/8/8/8/8/8/8/R4K1R b kq - ; e 0\n",
         1},
        {"white takes en passant",
         "4k3/8/8/3pP3/8/8/8/4K3 w - -",
         {{E5, E6, 0}, {E5, D6, kEnPassant}},
         "4k3/8/3P4/8/8/8/8/4K3 b - - ; e 1\n",
         1},
        {"black takes en passant",
         "4k3/8/8/8/3pP3/8/8/4K3 b - -",
         {{D4, D3, 0}, {D4, E3, kEnPassant}},
         "4k3/8/8/8/8/4p3/8/4K3 w - - ; e 1\n",
         1},
        {"white under-promotes",
         "1n2k3/P7/8/8/8/8/8/4K3 w - -",
         {{A7, A8, WQUEEN}, {A7, A8, WKNIGHT}, {A7, B8, WQUEEN}},
         "Qn2k3/8/8/8/8/8/8/4K3 b - - ; e 8\n"
         "Nn2k3/8/8/8/8/8/8/4K3 b - - ; e 6\n"
         "1Q2k3/8/8/8/8/8/8/4K3 b - - ; e 7\n",
         1},
        {"black promotes with a capture",
         "4k3/8/8/8/8/8/p7/1N2K3 b - -",
         {{A2, A1, BQUEEN}, {A2, B1, BKNIGHT}, {A2, B1, BQUEEN}},
         "4k3/8/8/8/8/8/8/1n2K3 w - - ; e 1\n"
         "4k3/8/8/8/8/8/8/1q2K3 w - - ; e 2\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBookText(c.book);
        testing::SetUpPosition(c.fen);
        int n = FillRootMoves(c.moves);
        // Taken after the set-up and just before the probe, so that a difference can come only
        // from the probe.
        PositionState before = PositionState::Now();
        EXPECT_EQ(BookProbe(SideToMove, n), c.expected);
        EXPECT_TRUE(PositionState::Now() == before);
        EXPECT_TRUE(BoardIsOk());
        EXPECT_EQ(BookMisses, 0);
    }
}

// Text written to the depth log while a statement runs.
template <typename Statement>
std::string DepthLogOf(Statement statement) {
    // The global stream is swapped for a temporary file and put back at the end, so these calls
    // must not be nested around code that closes DepthLog.
    std::FILE* saved = DepthLog;
    DepthLog = std::tmpfile();
    statement();
    // Room for 512 bytes; longer output would be cut off, which is ample for the one-line messages
    // compared here.
    std::string text(512, '\0');
    // A stream that was written to must be repositioned or flushed before it is read, and rewind
    // does this as well as going back to the start.
    std::rewind(DepthLog);
    text.resize(std::fread(text.data(), 1, text.size(), DepthLog));
    std::fclose(DepthLog);
    DepthLog = saved;
    return text;
}

TEST(MakeMove2, MovesAndCapturesInBoardAndListsAndUnmakesExactly) {
    testing::SetUpPosition("4k3/8/8/3p4/4N3/8/8/4K3 w - -");
    PositionState before = PositionState::Now();
    MakeMove2(E4, D5);
    EXPECT_EQ(Board[D5], WKNIGHT);
    EXPECT_EQ(Board[E4], EMPTY);
    EXPECT_EQ(CapturedPiece, BPAWN);
    // UnMakeMove2 is given only the two squares, so the pawn and its slot must be recoverable from
    // what MakeMove2 left behind.
    EXPECT_EQ(BPieceList[CapturedSlot], kSlotCaptured);
    EXPECT_TRUE(BoardIsOk());
    UnMakeMove2(D5, E4);
    EXPECT_TRUE(PositionState::Now() == before);

    // The king moves in its own slot.
    MakeMove2(E8, F7);
    EXPECT_EQ(BPieceList[KingSlot], F7);
    EXPECT_EQ(CapturedPiece, EMPTY);
    UnMakeMove2(F7, E8);
    EXPECT_TRUE(PositionState::Now() == before);
}

TEST(MakeMove2, ReportsPieceListsThatLostAPiece) {
    // White knight e4 and pawn b5, black pawn d5 and knight c6.
    const char* fen = "4k3/8/2n5/1P1p4/4N3/8/8/4K3 w - -";
    // Picks the list by the colour of the piece standing on the square, so it must be called while
    // the piece is there.
    auto unlist = [](int square) {
        int* list = IsWhitePiece(Board[square]) ? WPieceList : BPieceList;
        for (int slot = 0; slot < kPieceSlots; slot++)
            if (list[slot] == square) list[slot] = kSlotUnused;
    };
    struct Case {
        int unlisted;  // square taken out of its list before MakeMove2, or -1
        int from, to;  // with -1 above, the mover is taken out before UnMakeMove2
        const char* message;
    } cases[] = {
        {D5, E4, D5, "ERROR: BPieceList Corruption #1 in MakeMove2 Move: #4\n"},
        {B5, C6, B5, "ERROR: WPieceList Corruption #2 in MakeMove2 Move: #4\n"},
        {C6, C6, B5, "ERROR: BPieceList Corruption #3 in MakeMove2 Move: #4\n"},
        {E4, E4, D5, "ERROR: WPieceList Corruption #4 in MakeMove2 Move: #4\n"},
        {-1, C6, B5, "ERROR: BPieceList Corruption #1 in UnMakeMove2 Move:4\n"},
        {-1, E4, D5, "ERROR: WPieceList Corruption #2 in UnMakeMove2 Move:4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::SetUpPosition(fen);
        // The messages carry a move number made from GameLength; 7 gives the 4 seen in each
        // expected text.
        GameLength = 7;
        // Read before the lambda runs, since the moves inside it change both squares.
        int mover = Board[c.from], victim = Board[c.to];
        std::string log = DepthLogOf([&] {
            if (c.unlisted >= 0) unlist(c.unlisted);
            MakeMove2(c.from, c.to);
            if (c.unlisted < 0) {
                // MakeMove2 has run on sound lists and logged nothing; the mover now stands on the
                // target square, so that is the entry to remove before taking the move back.
                unlist(c.to);
                UnMakeMove2(c.to, c.from);
            }
        });
        // Comparing the whole log also proves that one damaged entry yields one message and no
        // more.
        EXPECT_EQ(log, c.message);
        // The board moves all the same.
        if (c.unlisted >= 0) {
            EXPECT_EQ(Board[c.to], mover);
            EXPECT_EQ(Board[c.from], EMPTY);
        } else {
            EXPECT_EQ(Board[c.from], mover);
            EXPECT_EQ(Board[c.to], victim);
        }
    }
}

}  // namespace
}  // namespace velmorant
