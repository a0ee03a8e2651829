#include "board/board.h"

namespace velmorant {

int Board[64];
int SideToMove;
int WPieceList[kPieceSlots];
int BPieceList[kPieceSlots];
int WPieceListLen;
int BPieceListLen;
int KingSlot = 9;

int WCastleKingside;
int WCastleQueenside;
int WCanCastle;
int BCastleKingside;
int BCastleQueenside;
int BCanCastle;
int CastleFlags;

GameRecordTable GameRecord;
int GameLength;

int LastMoveFrom;
int LastMoveTo;

MoveStackTable MoveStack;

int PieceCount[12];

int WPawns, BPawns, WKnights, BKnights, WBishops, BBishops;
int WRooks, BRooks, WQueens, BQueens, WPieces, BPieces;

// Every listed square holds a piece of the list's colour, every piece on the
// board is listed exactly once, and each king sits in the king slot.
bool BoardIsOk() {
    int listed[64] = {};
    for (int colour = 0; colour < 2; colour++) {
        const int* list = colour ? BPieceList : WPieceList;
        for (int slot = 0; slot < kPieceSlots; slot++) {
            int sq = list[slot];
            if (sq < 0) continue;
            if (sq > 63) return false;
            int code = Board[sq];
            bool ours = colour ? IsBlackPiece(code) : IsWhitePiece(code);
            if (!ours || listed[sq]++) return false;
            bool king = code == WKING || code == BKING;
            if (king != (slot == KingSlot)) return false;
        }
        int ks = list[KingSlot];
        if (ks < 0 || ks > 63 || Board[ks] != (colour ? BKING : WKING)) return false;
    }
    for (int sq = 0; sq < 64; sq++) {
        if (Board[sq] < 0 || Board[sq] > EMPTY) return false;
        if (Board[sq] != EMPTY && !listed[sq]) return false;
    }
    return true;
}

}  // namespace velmorant
