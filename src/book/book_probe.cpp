#include <cstdio>

#include "board/board.h"
#include "board/hash.h"
#include "board/run.h"
#include "book/book.h"

namespace velmorant {

namespace {

// The slot of a colour's list holding a square, or -1 if none does.
int FindSlot(const int* list, int square) {
    for (int slot = 0; slot < kPieceSlots; slot++)
        if (list[slot] == square) return slot;
    return -1;
}

// Piece lists that no longer match the board are noted in the depth log;
// the probe goes on.
void LogCorruption(const char* format) {
    if (!DepthLog) return;
    std::fprintf(DepthLog, format, GameLength / 2 + 1);
}

// A castling king step and the rook move that goes with it.
struct CastlingRook {
    int king, kingFrom, kingTo, rookFrom, rookTo;
};
constexpr CastlingRook kCastlingRooks[4] = {{WKING, E1, G1, H1, F1},
                                            {WKING, E1, C1, A1, D1},
                                            {BKING, E8, G8, H8, F8},
                                            {BKING, E8, C8, A8, D8}};

const CastlingRook* CastlingOf(int king, int from, int to) {
    for (const CastlingRook& c : kCastlingRooks)
        if (c.king == king && c.kingFrom == from && c.kingTo == to) return &c;
    return nullptr;
}

bool IsPromotion(int kind) {
    return (kind >= WKNIGHT && kind <= WQUEEN) || (kind >= BKNIGHT && kind <= BQUEEN);
}

}  // namespace

void MakeMove2(int from, int to) {
    // 1-2. Whatever stands on the target leaves its list.
    CapturedPiece = Board[to];
    CapturedSlot = kSlotCaptured;
    if (CapturedPiece != EMPTY) {
        bool black = IsBlackPiece(CapturedPiece);
        int* list = black ? BPieceList : WPieceList;
        int slot = FindSlot(list, to);
        ToggleMan(CapturedPiece, to);
        if (slot >= 0) {
            CapturedSlot = slot;
            list[slot] = kSlotCaptured;
        } else {
            LogCorruption(black ? "ERROR: BPieceList Corruption #1 in MakeMove2 Move: #%d\n"
                                : "ERROR: WPieceList Corruption #2 in MakeMove2 Move: #%d\n");
        }
    }

    // 3. The mover's slot follows it; a king always lives in the king slot.
    int mover = Board[from];
    bool black = IsBlackPiece(mover);
    int* list = black ? BPieceList : WPieceList;
    if (mover == WKING || mover == BKING) {
        list[KingSlot] = to;
        SquareSlot[to] = KingSlot;
    } else {
        int slot = FindSlot(list, from);
        if (slot >= 0) {
            list[slot] = to;
            SquareSlot[to] = slot;
        } else {
            LogCorruption(black ? "ERROR: BPieceList Corruption #3 in MakeMove2 Move: #%d\n"
                                : "ERROR: WPieceList Corruption #4 in MakeMove2 Move: #%d\n");
        }
    }

    // 4. The board, and its bit sets.
    Board[to] = Board[from];
    Board[from] = EMPTY;
    if (mover != EMPTY) {
        ToggleMan(mover, from);
        ToggleMan(mover, to);
    }
}

void UnMakeMove2(int at, int back) {
    // 1. The piece's slot goes back with it.
    int mover = Board[at];
    bool black = IsBlackPiece(mover);
    int* list = black ? BPieceList : WPieceList;
    int slot = FindSlot(list, at);
    if (slot >= 0) {
        list[slot] = back;
        SquareSlot[back] = slot;
    } else {
        LogCorruption(black ? "ERROR: BPieceList Corruption #1 in UnMakeMove2 Move:%d\n"
                            : "ERROR: WPieceList Corruption #2 in UnMakeMove2 Move:%d\n");
    }

    // 2-3. The board, and the captured piece back on its square and in its slot.
    Board[back] = mover;
    Board[at] = CapturedPiece;
    if (mover != EMPTY) {
        ToggleMan(mover, at);
        ToggleMan(mover, back);
    }
    if (CapturedPiece != EMPTY) ToggleMan(CapturedPiece, at);
    if (CapturedPiece != EMPTY && CapturedSlot >= 0) {
        (IsBlackPiece(CapturedPiece) ? BPieceList : WPieceList)[CapturedSlot] = at;
        SquareSlot[at] = CapturedSlot;
    }
}

int BookLineAfterRootMove(int side, int i) {
    const int from = MoveStack.from[0][i], to = MoveStack.to[0][i], kind = MoveStack.kind[0][i];
    const int king = side ? BKING : WKING;

    // 1. The move is the one last considered.
    LastMoveFrom = from;
    LastMoveTo = to;

    // 2. A king move gives up its side's castling; a castling moves the
    // rook first.
    int savedCastleFlags = CastleFlags;
    const CastlingRook* castling = nullptr;
    if (Board[from] == king) {
        CastleFlags &= side ? 3 : 12;
        castling = CastlingOf(king, from, to);
        if (castling) MakeMove2(castling->rookFrom, castling->rookTo);
    }

    // 3. En passant: the pawn taken stands beside the target, behind it.
    const int passedSquare = side ? to + 8 : to - 8;
    if (kind == kEnPassant) PutOnSquare(passedSquare, EMPTY);

    // 4-5. The move itself, and the piece a pawn promotes to.
    MakeMove2(from, to);
    if (IsPromotion(kind)) PutOnSquare(to, kind);

    // 6-7. Look up the position with the opponent to move.
    std::uint64_t key1, key2;
    PositionHash(side ? kWhite : kBlack, CastleFlags, key1, key2);
    int line = BookTreeFind(key1, key2);

    // 8. Take the move back, the rook of a castling after the king.
    UnMakeMove2(to, from);
    if (Board[from] == king) {
        if (castling) UnMakeMove2(castling->rookTo, castling->rookFrom);
        CastleFlags = savedCastleFlags;
    }

    // 9. The pawn taken en passant, and the pawn that promoted.
    if (kind == kEnPassant) PutOnSquare(passedSquare, side ? WPAWN : BPAWN);
    if (IsPromotion(kind)) PutOnSquare(from, side ? BPAWN : WPAWN);
    return line;
}

int BookProbe(int side, int moveCount) {
    // 1. Three failed probes in a game and the book is left alone.
    if (BookMisses > 2) return kBookGivenUp;

    // 2-3. The move to the book position of lowest value; on a tie the
    // earlier move stays.
    int bestValue = 999999, chosen = kBookNoMove;
    for (int i = 0; i < moveCount; i++) {
        int line = BookLineAfterRootMove(side, i);
        if (line >= 0 && BookValues[line] < bestValue) {
            bestValue = BookValues[line];
            chosen = i;
        }
    }

    // 4. A miss counts towards giving the book up.
    if (chosen >= 0) return chosen;
    BookMisses++;
    return kBookNoMove;
}

}  // namespace velmorant
