#include "eval/piecesquare.h"

#include "board/board.h"
#include "board/geometry.h"
#include "eval/positional.h"

namespace velmorant {

int PieceSquareTable[12][64];

namespace {

// A king on its castled square is worth this much more in the table.
constexpr int kCastledKingBonus = 35;
constexpr int kMobilityHit = 2;

// Centre-weighted squares reached from s by single steps (knight or king).
template <bool kWhiteSide>
int StepSpace(const int (&targets)[8]) {
    int value = 0;
    for (int t : targets) {
        if (t < 0) continue;
        value += CentreWeight[t];
        if (kWhiteSide ? IsBlackPiece(Board[t]) : IsWhitePiece(Board[t])) value += kMobilityHit;
    }
    return value;
}

// The same along rays, each ending at the first piece, which is counted.
template <bool kWhiteSide, int kRays>
int RaySpace(const int (&rays)[kRays][7]) {
    int value = 0;
    for (int d = 0; d < kRays; d++) {
        for (int t : rays[d]) {
            if (t < 0) break;
            value += CentreWeight[t];
            if (Board[t] == EMPTY) continue;
            if (kWhiteSide ? IsBlackPiece(Board[t]) : IsWhitePiece(Board[t])) value += kMobilityHit;
            break;
        }
    }
    return value;
}

// The value of one piece seen from its own side.
template <bool kWhiteSide>
int SimplePieceValue(int s) {
    constexpr int kFlip = kWhiteSide ? 0 : 56;
    switch (kWhiteSide ? Board[s] : Board[s] - BPAWN) {
        case WPAWN:
            return PawnTableMid[s ^ kFlip];
        case WKNIGHT:
            return StepSpace<kWhiteSide>(KnightMoves[s]);
        case WBISHOP:
            return RaySpace<kWhiteSide>(BishopRays[s]);
        case WROOK:
            return RaySpace<kWhiteSide>(RookRays[s]);
        case WQUEEN:
            return RaySpace<kWhiteSide>(QueenRays[s]);
        default: {
            int value = StepSpace<kWhiteSide>(KingMoves[s]);
            if ((s ^ kFlip) == G1 || (s ^ kFlip) == C1) value += kCastledKingBonus;
            return value;
        }
    }
}

}  // namespace

void SimpleSpaceEval() {
    // 1. Fresh sums.
    WhiteSpaceValue = BlackSpaceValue = 0;

    // 2-3. Every listed piece of its list's colour.
    for (int slot = 0; slot < kPieceSlots; slot++) {
        int w = WPieceList[slot];
        if (w >= 0 && IsWhitePiece(Board[w])) WhiteSpaceValue += SimplePieceValue<true>(w);
        int b = BPieceList[slot];
        if (b >= 0 && IsBlackPiece(Board[b])) BlackSpaceValue += SimplePieceValue<false>(b);
    }
}

void BuildPieceSquareTable() {
    // 1. An empty board and empty lists.
    for (int s = 0; s < 64; s++) Board[s] = EMPTY;
    for (int slot = 0; slot < kPieceSlots; slot++)
        WPieceList[slot] = BPieceList[slot] = kSlotUnused;

    // 2. Each piece alone on each square; the table keeps half its value.
    for (int code = BKING; code >= WPAWN; code--) {
        const bool black = IsBlackPiece(code);
        for (int s = 0; s < 64; s++) {
            Board[s] = code;
            WPieceList[0] = black ? kSlotCaptured : s;
            BPieceList[0] = black ? s : kSlotCaptured;
            SimpleSpaceEval();
            PieceSquareTable[code][s] = (black ? BlackSpaceValue : WhiteSpaceValue) >> 1;
            Board[s] = EMPTY;
        }
    }
    // 3. The board is left empty, its bit sets with it.
    RebuildBoardTables();
}

}  // namespace velmorant
