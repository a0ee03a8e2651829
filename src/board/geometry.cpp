#include "board/geometry.h"

#include "board/board.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

int QueenRays[64][8][7];
int BishopRays[64][4][7];
int RookRays[64][4][7];
int KnightMoves[64][8];
int KingMoves[64][8];
std::uint64_t RayBits[64][8];
std::uint64_t KnightBits[64];
std::uint64_t KingBits[64];
int LineDirection[64][64];

std::uint64_t SquareBit[64];
std::uint64_t FileMask[8];
std::uint64_t AdjacentFilesMask[8];
std::uint64_t WPassedMask[64];
std::uint64_t BPassedMask[64];
std::uint64_t WRearMask[64];
std::uint64_t BRearMask[64];
std::uint64_t NeighbourMask[64];
std::uint64_t DiagonalMask[27];
int DiagonalNumber[64][2];

namespace {

// A step: square offset and the rank change it must produce, so that steps
// wrapping from one edge file to the other are recognised.
struct Step {
    int offset;
    int rankDelta;
};

constexpr Step kQueenSteps[8] = {{7, 1}, {9, 1}, {-7, -1}, {-9, -1},
                                 {8, 1}, {1, 0}, {-8, -1}, {-1, 0}};
constexpr Step kKnightSteps[8] = {{-10, -1}, {-17, -2}, {-15, -2}, {-6, -1},
                                  {6, 1},    {10, 1},   {15, 2},   {17, 2}};

// The target of a step from a square, or kOffBoard.
int StepTarget(int square, int offset, int rankDelta) {
    int target = square + offset;
    if (target < 0 || target > 63 || RankOf(target) != RankOf(square) + rankDelta) return kOffBoard;
    return target;
}

void BuildRay(int square, Step step, int* ray) {
    int sq = square;
    for (int k = 0; k < 7; k++) {
        sq = sq < 0 ? kOffBoard : StepTarget(sq, step.offset, step.rankDelta);
        ray[k] = sq;
    }
}

// King neighbour orders. Interior squares and each edge have their own order.
constexpr int kInteriorKing[8] = {-9, -8, -7, -1, 1, 7, 8, 9};
constexpr int kFirstRankKing[5] = {-1, 1, 7, 8, 9};
constexpr int kEighthRankKing[5] = {1, -1, -7, -8, -9};
constexpr int kAFileKing[5] = {-8, -7, 1, 8, 9};
constexpr int kHFileKing[5] = {-8, -9, -1, 7, 8};

void BuildKingMoves(int square) {
    int* out = KingMoves[square];
    for (int i = 0; i < 8; i++) out[i] = kEndOfList;
    auto fill = [out, square](const int* offsets, int count) {
        for (int i = 0; i < count; i++) out[i] = square + offsets[i];
    };
    switch (square) {
        case A1:
            out[0] = B1;
            out[1] = A2;
            out[2] = B2;
            return;
        case H1:
            out[0] = G1;
            out[1] = G2;
            out[2] = H2;
            return;
        case A8:
            out[0] = B8;
            out[1] = B7;
            out[2] = A7;
            return;
        case H8:
            out[0] = G8;
            out[1] = H7;
            out[2] = G7;
            return;
        default:
            break;
    }
    if (RankOf(square) == 0)
        fill(kFirstRankKing, 5);
    else if (RankOf(square) == 7)
        fill(kEighthRankKing, 5);
    else if (FileOf(square) == 0)
        fill(kAFileKing, 5);
    else if (FileOf(square) == 7)
        fill(kHFileKing, 5);
    else
        fill(kInteriorKing, 8);
}

// Rising diagonals are numbered 1-7 from a1..g1 and 8-13 from a2..a7;
// falling ones 14-20 from b1..h1 and 21-26 from h2..h7. Single-square
// diagonals (h1 and a8 rising, a1 and h8 falling) have 0.
int RisingDiagonal(int sq) {
    int d = FileOf(sq) - RankOf(sq);  // 0 on a1-h8, positive below it
    if (d == 7 || d == -7) return 0;
    return d >= 0 ? d + 1 : 7 - d;
}

int FallingDiagonal(int sq) {
    int s = FileOf(sq) + RankOf(sq);  // 7 on h1-a8
    if (s == 0 || s == 14) return 0;
    return 13 + s;  // b1-a2 (s = 1) is 14, ..., h7-g8 (s = 13) is 26
}

// The built-in starting position and its piece-list order: knights,
// bishops, rooks, d- and e-pawns, queen, king (slot 9), then the c/f, b/g
// and a/h pawn pairs.
constexpr int kBackRank[8] = {WROOK, WKNIGHT, WBISHOP, WQUEEN, WKING, WBISHOP, WKNIGHT, WROOK};
constexpr int kStartSlots[16] = {B1, G1, C1, F1, A1, H1, D2, E2, D1, E1, C2, F2, B2, G2, A2, H2};

}  // namespace

void BuildMoveTables() {
    for (int sq = 0; sq < 64; sq++) {
        for (int d = 0; d < 8; d++) BuildRay(sq, kQueenSteps[d], QueenRays[sq][d]);
        for (int d = 0; d < 4; d++) {
            BuildRay(sq, kQueenSteps[d], BishopRays[sq][d]);
            BuildRay(sq, kQueenSteps[d + 4], RookRays[sq][d]);
        }
        for (int i = 0; i < 8; i++)
            KnightMoves[sq][i] = StepTarget(sq, kKnightSteps[i].offset, kKnightSteps[i].rankDelta);
        BuildKingMoves(sq);
    }

    // The sets and the line directions, from the lists.
    for (int sq = 0; sq < 64; sq++) {
        KnightBits[sq] = KingBits[sq] = 0;
        for (int& d : LineDirection[sq]) d = -1;
        for (int d = 0; d < 8; d++) {
            RayBits[sq][d] = 0;
            for (int t : QueenRays[sq][d]) {
                if (t < 0) continue;
                RayBits[sq][d] |= std::uint64_t{1} << t;
                LineDirection[sq][t] = d;
            }
        }
        for (int t : KnightMoves[sq])
            if (t >= 0) KnightBits[sq] |= std::uint64_t{1} << t;
        for (int t : KingMoves[sq])
            if (t >= 0) KingBits[sq] |= std::uint64_t{1} << t;
    }
}

void BuildBitMasks() {
    for (int sq = 0; sq < 64; sq++) SquareBit[sq] = std::uint64_t{1} << sq;

    for (int n = 0; n < 27; n++) DiagonalMask[n] = 0;
    for (int sq = 0; sq < 64; sq++) {
        DiagonalNumber[sq][0] = RisingDiagonal(sq);
        DiagonalNumber[sq][1] = FallingDiagonal(sq);
        if (DiagonalNumber[sq][0]) DiagonalMask[DiagonalNumber[sq][0]] |= SquareBit[sq];
        if (DiagonalNumber[sq][1]) DiagonalMask[DiagonalNumber[sq][1]] |= SquareBit[sq];
    }

    for (int f = 0; f < 8; f++) {
        FileMask[f] = 0;
        for (int r = 0; r < 8; r++) FileMask[f] |= SquareBit[r * 8 + f];
    }
    for (int f = 0; f < 8; f++) {
        AdjacentFilesMask[f] = (f > 0 ? FileMask[f - 1] : 0) | (f < 7 ? FileMask[f + 1] : 0);
    }

    for (int sq = 0; sq < 64; sq++) {
        int rank = RankOf(sq), file = FileOf(sq);
        WPassedMask[sq] = BPassedMask[sq] = WRearMask[sq] = BRearMask[sq] = 0;
        NeighbourMask[sq] = 0;
        if (rank == 0 || rank == 7) continue;
        for (int r = 0; r < 8; r++) {
            for (int f = file - 1; f <= file + 1; f++) {
                if (f < 0 || f > 7) continue;
                std::uint64_t bit = SquareBit[r * 8 + f];
                if (r > rank) WPassedMask[sq] |= bit;
                if (r < rank) BPassedMask[sq] |= bit;
                if (f == file) continue;
                if (r <= rank) WRearMask[sq] |= bit;
                if (r >= rank) BRearMask[sq] |= bit;
                if (r >= rank - 1 && r <= rank + 1) NeighbourMask[sq] |= bit;
            }
        }
    }
}

void SetUpStartPosition() {
    for (int sq = 0; sq < 64; sq++) Board[sq] = EMPTY;
    for (int f = 0; f < 8; f++) {
        Board[f] = kBackRank[f];
        Board[8 + f] = WPAWN;
        Board[48 + f] = BPAWN;
        Board[56 + f] = kBackRank[f] + 6;
    }
    for (int slot = 0; slot < kPieceSlots; slot++) {
        WPieceList[slot] = kStartSlots[slot];
        BPieceList[slot] = kStartSlots[slot] ^ 56;  // the same file on Black's side
    }
    RebuildBoardTables();
}

}  // namespace velmorant
