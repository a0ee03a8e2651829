#include "board/move.h"

#include "board/board.h"

namespace velmorant {

int LastMoveVictim = -1;

namespace {

// The slot of a colour's list holding a square, or -1 if none does.
int FindSlot(const int* list, int square, int slots = kPieceSlots) {
    for (int slot = 0; slot < slots; slot++)
        if (list[slot] == square) return slot;
    return -1;
}

int* ListOf(int code) {
    return IsWhitePiece(code) ? WPieceList : BPieceList;
}

// A rook captured on its own corner takes its side's right to castle there
// with it; otherwise a rook arriving later on that corner could castle.
void ClearCornerRight(int square) {
    switch (square) {
        case H1:
            WCastleKingside = 0;
            CastleFlags &= 14;
            break;
        case A1:
            WCastleQueenside = 0;
            CastleFlags &= 13;
            break;
        case H8:
            BCastleKingside = 0;
            CastleFlags &= 11;
            break;
        case A8:
            BCastleQueenside = 0;
            CastleFlags &= 7;
            break;
        default:
            break;
    }
}

}  // namespace

void MovePiece(int from, int to) {
    int victim = Board[to];
    if (victim != EMPTY) {
        int* list = ListOf(victim);
        int slot = FindSlot(list, to);
        if (slot >= 0) list[slot] = kSlotCaptured;
        ToggleMan(victim, to);
    }
    int mover = Board[from];
    int* list = ListOf(mover);
    int slot = FindSlot(list, from);
    if (slot >= 0) {
        list[slot] = to;
        SquareSlot[to] = slot;
    }
    Board[to] = mover;
    Board[from] = EMPTY;
    if (mover != EMPTY) {
        ToggleMan(mover, from);
        ToggleMan(mover, to);
    }
}

// Everything is described for White; Black is the mirror image, with the
// squares flipped by XOR 56 and the castling bits shifted up by two.
void PlayMove(int from, int to, int kind) {
    const int black = SideToMove ? 1 : 0;
    const int flip = black ? 56 : 0;
    const int pawn = black ? BPAWN : WPAWN;
    const int king = black ? BKING : WKING;
    const int rightsMask = black ? 3 : 12;  // keeps the other side's bits
    int& canCastle = black ? BCanCastle : WCanCastle;
    int mover = Board[from];
    LastMoveVictim = Board[to] == EMPTY ? -1 : Board[to];

    // 1. Castling: the king's two-file step from its home square.
    if (from == (E1 ^ flip) && mover == king && (to == (G1 ^ flip) || to == (C1 ^ flip))) {
        bool kingside = to == (G1 ^ flip);
        MovePiece(from, to);
        MovePiece(kingside ? H1 ^ flip : A1 ^ flip, kingside ? F1 ^ flip : D1 ^ flip);
        canCastle = 0;
        CastleFlags &= rightsMask;
        return;
    }

    // A rook taken on its corner loses its right.
    if (Board[to] == (black ? WROOK : BROOK)) ClearCornerRight(to);

    // 2. Pawn moves: en passant by a diagonal step to an empty square, else
    // an ordinary step or capture with a possible promotion.
    if (mover == pawn) {
        int forwardLeft = black ? -9 : 7, forwardRight = black ? -7 : 9;
        if (Board[to] == EMPTY && (to == from + forwardLeft || to == from + forwardRight)) {
            int taken = black ? to + 8 : to - 8;
            LastMoveVictim = Board[taken];
            MovePiece(from, to);
            PutOnSquare(taken, EMPTY);
            int* list = black ? WPieceList : BPieceList;
            int slot = FindSlot(list, taken, black ? WPieceListLen : BPieceListLen);
            if (slot >= 0) list[slot] = kSlotUnused;
        } else {
            MovePiece(from, to);
            if (kind != 0) PutOnSquare(to, kind);
        }
        return;
    }

    // 3. Other pieces: a king move gives up castling, a rook leaving its
    // corner gives up that side's right.
    if (mover == king) {
        canCastle = 0;
        CastleFlags &= rightsMask;
    }
    if (from == (H1 ^ flip) || from == (A1 ^ flip)) ClearCornerRight(from);
    MovePiece(from, to);
}

}  // namespace velmorant
