/*
 * Holds the one position as global tables, with the routines that save, rebuild, count and check
 * it. Board and the two piece lists are the primary record; PieceBits, MenBits and SquareSlot can
 * be derived from them. Restore therefore copies the primary record back and has
 * RebuildBoardTables derive the rest. BoardIsOk recomputes the bit sets through the same scan,
 * ManBitsOfBoard, and compares them with the kept ones.
 */
#include "board/board.h"

#include <cstring>
#include <initializer_list>

namespace velmorant {

int Board[64];
int SideToMove;
int WPieceList[kPieceSlots];
int BPieceList[kPieceSlots];
int WPieceListLen;
int BPieceListLen;
int KingSlot = kStartKingSlot;
std::uint64_t PieceBits[12];
std::uint64_t MenBits[2];
int SquareSlot[64];

int WCastleKingside;
int WCastleQueenside;
int WCanCastle;
int BCastleKingside;
int BCastleQueenside;
int BCanCastle;
int CastleFlags;

GameRecordTable GameRecord;
int GameLength;
DoubleStep ImpliedDoubleStep;

int FiftyMoveCount;
std::uint64_t HashHistory[2][kGameRecordSize + 1];

int LastMoveFrom;
int LastMoveTo;

MoveStackTable MoveStack;

int PieceCount[12];

int WPawns, BPawns, WKnights, BKnights, WBishops, BBishops;
int WRooks, BRooks, WQueens, BQueens, WPieces, BPieces;

// The fifty-move count, the position keys and the piece counters are not copied, so a trial that
// changes them must put them back itself.
void BoardSnapshot::Save() {
    std::memcpy(board, Board, sizeof board);
    std::memcpy(wList, WPieceList, sizeof wList);
    std::memcpy(bList, BPieceList, sizeof bList);
    wLen = WPieceListLen, bLen = BPieceListLen, kingSlot = KingSlot;
    side = SideToMove, castleFlags = CastleFlags;
    rights[0] = WCastleKingside, rights[1] = WCastleQueenside, rights[2] = WCanCastle;
    rights[3] = BCastleKingside, rights[4] = BCastleQueenside, rights[5] = BCanCastle;
    impliedStep = ImpliedDoubleStep;
}

void BoardSnapshot::Restore() const {
    std::memcpy(Board, board, sizeof board);
    std::memcpy(WPieceList, wList, sizeof wList);
    std::memcpy(BPieceList, bList, sizeof bList);
    WPieceListLen = wLen, BPieceListLen = bLen, KingSlot = kingSlot;
    SideToMove = side, CastleFlags = castleFlags;
    WCastleKingside = rights[0], WCastleQueenside = rights[1], WCanCastle = rights[2];
    BCastleKingside = rights[3], BCastleQueenside = rights[4], BCanCastle = rights[5];
    ImpliedDoubleStep = impliedStep;
    // Comes last because it reads the Board and lists just copied back.
    RebuildBoardTables();
}

namespace {

// The bit sets of the men of the board, by piece code and by colour.
struct ManBits {
    // Starts at zero because the scan only ever adds bits.
    std::uint64_t pieces[12] = {};
    std::uint64_t men[2] = {};
};

ManBits ManBitsOfBoard() {
    ManBits bits;
    for (int sq = 0; sq < 64; sq++) {
        const int code = Board[sq];
        // EMPTY (12) or a broken code would index past the twelve sets.
        if (code < WPAWN || code > BKING) continue;
        bits.pieces[code] |= std::uint64_t{1} << sq;
        bits.men[code >= BPAWN ? kBlack : kWhite] |= std::uint64_t{1} << sq;
    }
    return bits;
}

}  // namespace

void RebuildBoardTables() {
    const ManBits bits = ManBitsOfBoard();
    std::memcpy(PieceBits, bits.pieces, sizeof PieceBits);
    std::memcpy(MenBits, bits.men, sizeof MenBits);
    // Goes over all sixteen slots whatever the list lengths say, skipping negative markers.
    // Squares without a man keep an old slot number, which is harmless as long as readers check
    // for a man first.
    for (const int* list : {WPieceList, BPieceList})
        for (int slot = 0; slot < kPieceSlots; slot++)
            if (list[slot] >= 0 && list[slot] < 64) SquareSlot[list[slot]] = slot;
}

int PieceCensus(int& wPieces, int& bPieces, int& wPawns, int& bPawns, int& bBishops, int& bKnights,
                int& bRooks, int& bQueens, int& wBishops, int& wKnights, int& wRooks,
                int& wQueens) {
    wPieces = bPieces = wPawns = bPawns = 0;
    bBishops = bKnights = bRooks = bQueens = 0;
    wBishops = wKnights = wRooks = wQueens = 0;
    // Ordered by piece code, so a white code is itself the index and a black one is after
    // subtracting BPAWN: BKNIGHT, 7 - 6, gives 1.
    int* const whiteCount[5] = {&wPawns, &wKnights, &wBishops, &wRooks, &wQueens};
    int* const blackCount[5] = {&bPawns, &bKnights, &bBishops, &bRooks, &bQueens};
    for (int slot = 0; slot < kPieceSlots; slot++) {
        if (WPieceList[slot] >= 0) {
            int code = Board[WPieceList[slot]];
            // Stopping at the queen leaves the king out and keeps the index within the five
            // counters.
            if (code >= WPAWN && code <= WQUEEN) {
                ++*whiteCount[code];
                if (code != WPAWN) wPieces++;
            }
        }
        if (BPieceList[slot] >= 0) {
            int code = Board[BPieceList[slot]];
            if (code >= BPAWN && code <= BQUEEN) {
                ++*blackCount[code - BPAWN];
                if (code != BPAWN) bPieces++;
            }
        }
    }
    return wPieces + bPieces;
}

bool SideCannotMate(int pawns, int knights, int bishops, int rooks, int queens) {
    if (pawns != 0 || rooks != 0 || queens != 0) return false;
    // A bare king passes too, with no bishop and no knights. Two bishops, or a bishop with a
    // knight, do not.
    return (bishops == 1 && knights == 0) || (bishops == 0 && knights <= 2);
}

int CastleMaskFromRights() {
    int mask = 0;
    // With both white rights and only Black's queenside one, and both kings still able to castle,
    // the mask is 1 + 2 + 8 = 11.
    if (WCanCastle) mask |= (WCastleKingside ? 1 : 0) | (WCastleQueenside ? 2 : 0);
    if (BCanCastle) mask |= (BCastleKingside ? 4 : 0) | (BCastleQueenside ? 8 : 0);
    return mask;
}

// Every listed square holds a piece of the list's colour, every piece on the
// board is listed exactly once, each king sits in the king slot, each man's
// slot is noted on his square, and the kept bit sets are those of the board.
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
            // The increment yields the old count, so a square's second listing, in either list,
            // fails here.
            if (!ours || listed[sq]++) return false;
            bool king = code == WKING || code == BKING;
            // Fails both for a king outside the king slot and for another man inside it.
            if (king != (slot == KingSlot)) return false;
            if (SquareSlot[sq] != slot) return false;
        }
        // The loop skips negative slots, so a missing king would pass unnoticed without this test.
        int ks = list[KingSlot];
        if (ks < 0 || ks > 63 || Board[ks] != (colour ? BKING : WKING)) return false;
    }
    // The reverse direction: finds men on the board that neither list names, and codes out of
    // range.
    for (int sq = 0; sq < 64; sq++) {
        if (Board[sq] < 0 || Board[sq] > EMPTY) return false;
        if (Board[sq] != EMPTY && !listed[sq]) return false;
    }
    const ManBits bits = ManBitsOfBoard();
    return std::memcmp(PieceBits, bits.pieces, sizeof PieceBits) == 0 &&
           std::memcmp(MenBits, bits.men, sizeof MenBits) == 0;
}

}  // namespace velmorant
