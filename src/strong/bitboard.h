// Bitboards of the strong core: square sets, the fixed attack tables of the
// leaping pieces and pawns, the lines and segments between squares, and the
// sliding attacks of bishops and rooks found by magic multiplication.
#pragma once

#include <bit>

#include "strong/types.h"

namespace velmorant::strong {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

constexpr Bitboard kFileA = 0x0101010101010101ULL;
constexpr Bitboard kFileH = kFileA << 7;
constexpr Bitboard kRank1 = 0xFFULL;
constexpr Bitboard kRank8 = kRank1 << 56;
constexpr Bitboard kLightSquares = 0x55AA55AA55AA55AAULL;
constexpr Bitboard kDarkSquares = ~kLightSquares;

constexpr Bitboard FileBB(int file) {
    return kFileA << file;
}
constexpr Bitboard RankBB(int rank) {
    return kRank1 << (8 * rank);
}
constexpr Bitboard SquareBB(int sq) {
    return Bitboard{1} << sq;
}

// ---------------------------------------------------------------------------
// Set operations
// ---------------------------------------------------------------------------

inline int PopCount(Bitboard b) {
    return std::popcount(b);
}
// The lowest and the highest square of a set that is not empty. (The
// builtins leave an empty set undefined, so the compiler knows the square
// is on the board.)
inline Square Lsb(Bitboard b) {
    return Square(__builtin_ctzll(b));
}
inline Square Msb(Bitboard b) {
    return Square(63 - __builtin_clzll(b));
}
// Takes the lowest square out of a set that is not empty and returns it.
inline Square PopLsb(Bitboard& b) {
    const Square sq = Lsb(b);
    b &= b - 1;
    return sq;
}
inline bool MoreThanOne(Bitboard b) {
    return b & (b - 1);
}

// The set moved one step in a direction; squares that would wrap around a
// side edge drop out.
constexpr Bitboard ShiftNorth(Bitboard b) {
    return b << 8;
}
constexpr Bitboard ShiftSouth(Bitboard b) {
    return b >> 8;
}
constexpr Bitboard ShiftEast(Bitboard b) {
    return (b & ~kFileH) << 1;
}
constexpr Bitboard ShiftWest(Bitboard b) {
    return (b & ~kFileA) >> 1;
}
constexpr Bitboard ShiftForward(Color c, Bitboard b) {
    return c == kWhite ? ShiftNorth(b) : ShiftSouth(b);
}

// Squares attacked by every pawn of a set of a colour's pawns.
constexpr Bitboard PawnAttacksBB(Color c, Bitboard pawns) {
    const Bitboard ahead = ShiftForward(c, pawns);
    return ShiftEast(ahead) | ShiftWest(ahead);
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// The fixed tables, filled once when the program starts.
struct AttackTables {
    Bitboard pawn[kColors][kSquares];  // squares a pawn of a colour on a square attacks
    Bitboard knight[kSquares];
    Bitboard king[kSquares];
    Bitboard between[kSquares][kSquares];  // squares strictly between two aligned squares
    Bitboard line[kSquares][kSquares];     // the whole line through two aligned squares
};
extern AttackTables Attacks;

// A slider's attacks from one square: the relevant occupancy (its rays
// without their last squares) times the magic, shifted, indexes its slice of
// the attack table.
struct Magic {
    Bitboard mask;
    Bitboard magic;
    Bitboard* attacks;
    unsigned shift;

    unsigned Index(Bitboard occupied) const {
        return unsigned(((occupied & mask) * magic) >> shift);
    }
};
extern Magic BishopMagics[kSquares];
extern Magic RookMagics[kSquares];

inline Bitboard BishopAttacks(int sq, Bitboard occupied) {
    const Magic& m = BishopMagics[sq];
    return m.attacks[m.Index(occupied)];
}
inline Bitboard RookAttacks(int sq, Bitboard occupied) {
    const Magic& m = RookMagics[sq];
    return m.attacks[m.Index(occupied)];
}
inline Bitboard QueenAttacks(int sq, Bitboard occupied) {
    return BishopAttacks(sq, occupied) | RookAttacks(sq, occupied);
}

// The attacks of a piece type other than the pawn from a square.
inline Bitboard PieceAttacks(PieceType pt, int sq, Bitboard occupied) {
    switch (pt) {
        case kKnight:
            return Attacks.knight[sq];
        case kBishop:
            return BishopAttacks(sq, occupied);
        case kRook:
            return RookAttacks(sq, occupied);
        case kQueen:
            return QueenAttacks(sq, occupied);
        default:
            return Attacks.king[sq];
    }
}

inline Bitboard Between(int a, int b) {
    return Attacks.between[a][b];
}
inline Bitboard Line(int a, int b) {
    return Attacks.line[a][b];
}
// Whether three squares stand on one line.
inline bool Aligned(int a, int b, int c) {
    return Attacks.line[a][b] & SquareBB(c);
}

// Slider attacks by walking the rays square by square: the reference the
// magic tables are built from and checked against.
Bitboard SlowSliderAttacks(PieceType pt, int sq, Bitboard occupied);

}  // namespace velmorant::strong
