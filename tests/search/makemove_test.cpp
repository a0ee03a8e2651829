// The search's make and unmake: exact restoration, incremental keys, castling
// masks (with a rook taken on its corner), the game record columns, en
// passant, the null move, and the discovered-attack test of a move's legality.
#include "search/makemove.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "driver/settings.h"
#include "move_list.h"
#include "movegen/movegen.h"
#include "position_check.h"

namespace velmorant::testing {
namespace {

// Everything make and unmake may touch and must put back.
struct Snapshot {
    int board[64];
    int white[kPieceSlots];
    int black[kPieceSlots];
    int pieceCount[12];
    std::uint64_t pieceBits[12];
    std::uint64_t menBits[2];
    int slots[64];  // SquareSlot where a man stands, -1 elsewhere
    int gameLength;
    int recordFrom[kGameRecordSize];  // the recorded half-moves; zero beyond
    int recordTo[kGameRecordSize];
    bool operator==(const Snapshot&) const = default;

    static Snapshot Take() {
        Snapshot s{};
        std::memcpy(s.board, Board, sizeof Board);
        std::memcpy(s.white, WPieceList, sizeof WPieceList);
        std::memcpy(s.black, BPieceList, sizeof BPieceList);
        std::memcpy(s.pieceCount, PieceCount, sizeof PieceCount);
        std::memcpy(s.pieceBits, PieceBits, sizeof PieceBits);
        std::memcpy(s.menBits, MenBits, sizeof MenBits);
        for (int sq = 0; sq < 64; sq++) s.slots[sq] = Board[sq] == EMPTY ? -1 : SquareSlot[sq];
        s.gameLength = GameLength;
        std::memcpy(s.recordFrom, GameRecord.from, GameLength * sizeof(int));
        std::memcpy(s.recordTo, GameRecord.to, GameLength * sizeof(int));
        return s;
    }
};

// PieceCount from the board, as the search's census fills it.
void CountPieces() {
    std::memset(PieceCount, 0, sizeof PieceCount);
    for (int sq = 0; sq < 64; sq++)
        if (Board[sq] != EMPTY) PieceCount[Board[sq]]++;
}

std::uint64_t SideSwap() {
    return SideCodes[kWhite] ^ SideCodes[kBlack];
}

// The keys a node at a given ply below the root should carry. Both keys take
// the swap of the side codes at every move, so the second key, which the
// root's PositionHash builds with the white code whatever the side, carries
// the black code at odd plies.
PositionKeys ExpectedKeys(int side, int castleMask, int ply, bool hasEnPassant) {
    PositionKeys keys;
    PositionHash(side, castleMask, keys.key1, keys.key2);
    if (ply & 1) keys.key2 ^= SideSwap();
    if (hasEnPassant) {
        int file = GameRecord.to[GameLength - 1] & 7;
        keys.key1 ^= EnPassantCodes[side][0][file];
        keys.key2 ^= EnPassantCodes[side][1][file];
    }
    return keys;
}

// The index in row ply of a move given as text ("e7e8" with a kind).
int FindMove(int ply, int n, const char* text, int kind = 0) {
    for (int i = 0; i < n; i++)
        if (MoveStack.from[ply][i] == Sq(text) && MoveStack.to[ply][i] == Sq(text + 2) &&
            MoveStack.kind[ply][i] == kind)
            return i;
    return -1;
}

// A debug perft: at every node the carried keys must equal the keys built
// from scratch, the board must be sound, and every make followed by unmake
// (the search's, and at inner nodes the quiescence search's of each capture)
// must restore the position exactly. The key guessed before a move is made
// must be the child's for every move that only moves a man and perhaps
// takes one. Counts the legal leaves and the guesses checked.
struct CheckedWalk {
    std::uint64_t leaves = 0;
    std::uint64_t guessesChecked = 0;
    int failures = 0;
    std::string firstFailure;

    void Fail(const std::string& what) {
        if (failures++ == 0) firstFailure = what;
    }

    // The quiescence make of every capture and promotion of the node keeps
    // the board sound, and its unmake restores the position exactly.
    void Captures(int side, int ply) {
        const int n = GenerateCaptures(side, ply);
        for (int i = 0; i < n; i++) {
            const int taken = Board[MoveStack.to[ply][i]];
            if (taken == WKING || taken == BKING) continue;
            Snapshot before = Snapshot::Take();
            CaptureUndo undo;
            MakeCapture(side, ply, i, undo);
            if (!BoardIsOk())
                Fail("capture " + std::to_string(i) + " broke the board at ply " +
                     std::to_string(ply));
            UnmakeCapture(side, ply, i, undo);
            if (!(Snapshot::Take() == before))
                Fail("unmake did not restore capture " + std::to_string(i) + " at ply " +
                     std::to_string(ply));
        }
    }

    void Node(int side, int castleMask, PositionKeys keys, int depth, int ply) {
        bool hasEnPassant = EnPassantPossible(side);
        if (hasEnPassant) {
            PositionKeys code = EnPassantCode(side);
            keys.key1 ^= code.key1;
            keys.key2 ^= code.key2;
        }
        if (!(keys == ExpectedKeys(side, castleMask, ply, hasEnPassant)))
            Fail("keys differ at ply " + std::to_string(ply));
        if (!BoardIsOk()) Fail("board broken at ply " + std::to_string(ply));
        if (depth == 0) {
            leaves++;
            return;
        }
        Captures(side, ply);
        int n = GenerateMoves(side, castleMask, ply);
        const bool inCheck = SquareAttacked(KingSquare(side), side);
        for (int i = 0; i < n; i++) {
            Snapshot before = Snapshot::Take();
            const std::uint64_t guess = GuessChildKey2(ply, i, keys.key2);
            MoveUndo undo;
            ChildState child = MakeSearchMove(side, ply, i, keys, hasEnPassant, castleMask, undo);
            // A castling always changes the mask, so the mask test leaves it out.
            if (MoveStack.kind[ply][i] == 0 && !hasEnPassant && child.castleMask == castleMask) {
                guessesChecked++;
                if (guess != child.keys.key2)
                    Fail("guessed key wrong for move " + std::to_string(i) + " at ply " +
                         std::to_string(ply));
            }
            const bool attacked = SquareAttacked(KingSquare(side), side);
            // Out of check, a move by another piece than the king exposes the
            // king only along the line through its from-square.
            const int from = MoveStack.from[ply][i], to = MoveStack.to[ply][i];
            if (!inCheck && KingSquare(side) != to && MoveStack.kind[ply][i] != kEnPassant &&
                (DiscoveredAttack(side, from) != 0) != attacked)
                Fail("discovered attack misjudged after move " + std::to_string(i) + " at ply " +
                     std::to_string(ply));
            if (!attacked) Node(side ^ 1, child.castleMask, child.keys, depth - 1, ply + 1);
            UnmakeSearchMove(side, ply, i, undo);
            if (!(Snapshot::Take() == before))
                Fail("unmake did not restore move " + std::to_string(i) + " at ply " +
                     std::to_string(ply));
        }
    }
};

TEST(MakeSearchMove, KeysMatchAndUnmakeRestoresAtEveryNodeOfAPerft) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t leaves;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3, 62379},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        CountPieces();
        int side = SideToMove;
        PositionKeys keys;
        PositionHash(side, CastleFlags, keys.key1, keys.key2);
        CheckedWalk walk;
        walk.Node(side, CastleFlags, keys, c.depth, 0);
        EXPECT_EQ(walk.failures, 0) << c.fen << ": " << walk.firstFailure;
        EXPECT_EQ(walk.leaves, c.leaves) << c.fen;
        EXPECT_GT(walk.guessesChecked, walk.leaves / 2) << c.fen;
    }
}

// The child's castling mask and keys: a king move drops both of its side's
// bits, a rook leaving its corner that corner's bit, and a rook captured on
// its corner takes that bit with it; bits already gone change nothing.
TEST(MakeSearchMove, CastlingMaskFollowsKingsAndCornerRooks) {
    struct Case {
        const char* fen;
        int mask;
        const char* move;
        int childMask;
        const char* why;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 15, "e1f1", 12, "king move"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 15, "e1g1", 12, "castling"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - -", 15, "e8c8", 3, "black castling"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - -", 3, "e8d8", 3, "black bits already gone"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 15, "h1h5", 14, "rook leaves h1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - -", 15, "a8a5", 7, "rook leaves a8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 15, "a1a8", 5, "rook takes the corner rook"},
        {"r3k2r/8/8/8/8/8/1B6/R3K2R w - -", 15, "b2h8", 11, "bishop takes the h8 rook"},
        {"r3k2r/8/8/8/8/8/6b1/R3K2R b - -", 15, "g2h1", 14, "bishop takes the h1 rook"},
        {"r3k2r/8/8/8/8/8/6b1/R3K2R b - -", 12, "g2h1", 12, "right already gone"},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        CountPieces();
        int side = SideToMove;
        Snapshot before = Snapshot::Take();
        PositionKeys keys = ExpectedKeys(side, c.mask, 0, false);
        int n = GenerateMoves(side, c.mask, 0);
        int index = FindMove(0, n, c.move);
        ASSERT_GE(index, 0) << c.why;
        MoveUndo undo;
        ChildState child = MakeSearchMove(side, 0, index, keys, false, c.mask, undo);
        EXPECT_EQ(child.castleMask, c.childMask) << c.why;
        EXPECT_TRUE(child.keys == ExpectedKeys(side ^ 1, c.childMask, 1, false)) << c.why;
        UnmakeSearchMove(side, 0, index, undo);
        EXPECT_TRUE(Snapshot::Take() == before) << c.why;
    }
}

// Castling moves the rook too, and unmake puts it back on its corner.
TEST(MakeSearchMove, CastlingMovesTheRook) {
    SetUpPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    int n = GenerateMoves(kWhite, 15, 0);
    int index = FindMove(0, n, "e1c1");
    MoveUndo undo;
    MakeSearchMove(kWhite, 0, index, {}, false, 15, undo);
    EXPECT_EQ(Board[Sq("c1")], WKING);
    EXPECT_EQ(Board[Sq("d1")], WROOK);
    EXPECT_EQ(Board[Sq("a1")], EMPTY);
    EXPECT_TRUE(BoardIsOk());
    UnmakeSearchMove(kWhite, 0, index, undo);
    EXPECT_EQ(Board[Sq("a1")], WROOK);
    EXPECT_EQ(Board[Sq("d1")], EMPTY);
    EXPECT_TRUE(BoardIsOk());
}

// The captured column holds what each move took; en passant keeps -1 there,
// and unmaking a capture clears the entry after the move's own.
TEST(MakeSearchMove, GameRecordKeepsCapturedPiecesButNotEnPassant) {
    SetUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    RecordMove(Sq("d7"), Sq("d5"));
    CountPieces();
    GameRecord.captured[2] = 77;
    int n = GenerateMoves(kWhite, 0, 0);
    int index = FindMove(0, n, "e5d6", kEnPassant);
    ASSERT_GE(index, 0);
    MoveUndo undo;
    MakeSearchMove(kWhite, 0, index, {}, false, 0, undo);
    EXPECT_EQ(GameRecord.captured[1], -1);
    EXPECT_EQ(Board[Sq("d5")], EMPTY);
    EXPECT_EQ(PieceCount[BPAWN], 0);
    EXPECT_EQ(GameLength, 2);
    UnmakeSearchMove(kWhite, 0, index, undo);
    EXPECT_EQ(Board[Sq("d5")], BPAWN);
    EXPECT_EQ(PieceCount[BPAWN], 1);
    EXPECT_EQ(GameRecord.captured[2], 77);  // no capture on the board: untouched

    SetUpPosition("4k3/8/8/3p4/4P3/8/8/4K3 w - -");
    CountPieces();
    GameRecord.captured[1] = 77;
    n = GenerateMoves(kWhite, 0, 0);
    index = FindMove(0, n, "e4d5");
    MakeSearchMove(kWhite, 0, index, {}, false, 0, undo);
    EXPECT_EQ(GameRecord.captured[0], BPAWN);
    UnmakeSearchMove(kWhite, 0, index, undo);
    EXPECT_EQ(GameRecord.captured[0], BPAWN);
    EXPECT_EQ(GameRecord.captured[1], -1);
}

TEST(MakeSearchMove, FlagsAPawnArrivingOnItsSeventhRank) {
    struct Case {
        const char* fen;
        const char* move;
        int kind;
        bool push;
    };
    const Case cases[] = {
        {"k7/8/4P3/8/8/8/8/K7 w - -", "e6e7", 0, true},
        {"k7/8/8/4P3/8/8/8/K7 w - -", "e5e6", 0, false},
        {"k7/4P3/8/8/8/8/8/K7 w - -", "e7e8", WQUEEN, false},
        {"k7/8/8/8/8/3p4/8/K7 b - -", "d3d2", 0, true},
        {"k7/8/8/8/8/8/8/KN6 w - -", "b1c3", 0, false},
        {"k7/8/8/3N4/8/8/8/K7 w - -", "d5c7", 0, false},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        int side = SideToMove;
        int n = GenerateMoves(side, 0, 0);
        int index = FindMove(0, n, c.move, c.kind);
        ASSERT_GE(index, 0) << c.move;
        MoveUndo undo;
        ChildState child = MakeSearchMove(side, 0, index, {}, false, 0, undo);
        EXPECT_EQ(child.pawnPush, c.push) << c.move;
        UnmakeSearchMove(side, 0, index, undo);
    }
}

// Any enemy pawn that has just arrived beside a pawn of the side to move on
// its fourth or fifth rank counts, a single step included; files do not wrap.
TEST(EnPassantPossible, AsksForAnEnemyPawnJustArrivedBeside) {
    struct Case {
        const char* fen;
        const char* lastMove;
        int side;
        bool possible;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "d7d5", kWhite, true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "d6d5", kWhite, true},
        {"4k3/8/8/3p3P/8/8/8/4K3 w - -", "d7d5", kWhite, false},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - -", "e2e4", kBlack, true},
        {"4k3/8/3pP3/8/8/8/8/4K3 w - -", "d7d6", kWhite, false},
        {"4k3/8/8/p7/7P/8/8/4K3 w - -", "a7a5", kWhite, false},
        {"4k3/8/P7/7p/8/8/8/4K3 w - -", "h7h5", kWhite, false},
        {"4k3/8/8/6Pp/8/8/8/4K3 w - -", "h7h5", kWhite, true},
        {"4k3/8/8/3PP3/8/8/8/4K3 w - -", "d4d5", kWhite, false},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        RecordMove(Sq(c.lastMove), Sq(c.lastMove + 2));
        EXPECT_EQ(EnPassantPossible(c.side), c.possible) << c.fen << " after " << c.lastMove;
    }
    SetUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    EXPECT_FALSE(EnPassantPossible(kWhite));  // nothing recorded yet
}

TEST(NullMoveKeys, SwapsTheSideAndDropsTheNodesEnPassantCode) {
    SetUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    RecordMove(Sq("d7"), Sq("d5"));
    PositionKeys keys;
    PositionHash(kWhite, 0, keys.key1, keys.key2);
    PositionKeys passed = NullMoveKeys(keys, kWhite, false);
    EXPECT_EQ(passed.key1, keys.key1 ^ SideSwap());
    EXPECT_EQ(passed.key2, keys.key2 ^ SideSwap());

    PositionKeys withCode = keys;
    withCode.key1 ^= EnPassantCodes[kWhite][0][3];
    withCode.key2 ^= EnPassantCodes[kWhite][1][3];
    EXPECT_TRUE(NullMoveKeys(withCode, kWhite, true) == passed);
}

}  // namespace
}  // namespace velmorant::testing
