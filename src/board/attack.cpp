#include "board/attack.h"

#include "board/bitboard.h"
#include "board/board.h"
#include "board/geometry.h"

namespace velmorant {

namespace {

// The nearest occupied square along QueenRays direction d from a square, or
// -1 when the ray is empty: directions 0, 1, 4 and 5 run up the board, so
// their nearest square is the lowest of the ray, the others the highest.
inline int FirstOnRay(int square, int d, std::uint64_t occupied) {
    const std::uint64_t blockers = RayBits[square][d] & occupied;
    if (blockers == 0) return -1;
    return (0x33 >> d & 1) ? LowestSquare(blockers) : HighestSquare(blockers);
}

}  // namespace

// Looks from the square outwards with the kept bit sets: the squares a
// knight, king, pawn or slider on it would reach are met with the attacker's
// men of that kind. (Walking the rays and target lists square by square
// took about 2.5 times the instructions.)
int SquareAttacked(int square, int colour) {
    const bool black = colour == 1;  // the defender is Black: White attacks
    const std::uint64_t* men = PieceBits + (black ? WPAWN : BPAWN);

    // 1. Knights and the king.
    if ((KnightBits[square] & men[WKNIGHT]) || (KingBits[square] & men[WKING])) return 1;

    // 2. Pawns: they stand where a defending pawn on the square would take.
    if (PawnAttacks(black ? kBlack : kWhite, square) & men[WPAWN]) return 1;

    // 3. Sliders: the first man along each line.
    const std::uint64_t occupied = MenBits[kWhite] | MenBits[kBlack];
    const std::uint64_t diagonal = men[WBISHOP] | men[WQUEEN];
    if (diagonal && (BishopAttacks(square, occupied) & diagonal)) return 1;
    const std::uint64_t straight = men[WROOK] | men[WQUEEN];
    if (straight && (RookAttacks(square, occupied) & straight)) return 1;
    return 0;
}

int InCheck(int colour) {
    return SquareAttacked(KingSquare(colour), colour ? 1 : 0);
}

int DiscoveredAttack(int colour, int from) {
    const int king = KingSquare(colour);
    const int d = LineDirection[king][from];
    if (d < 0) return 0;
    // The first man along the line decides: an enemy queen, or an enemy
    // bishop on a diagonal (directions 0-3), or rook on a file or rank.
    const int t = FirstOnRay(king, d, MenBits[kWhite] | MenBits[kBlack]);
    if (t < 0) return 0;
    const int base = colour == 1 ? 0 : 6;
    const int code = Board[t];
    return code == WQUEEN + base || code == (d < 4 ? WBISHOP : WROOK) + base;
}

}  // namespace velmorant
