// Bit sets of squares (bit n is square n) and the attacks of a piece on an
// occupied board, for the routines that look at many squares at once.
#pragma once

#include <bit>
#include <cstdint>

#include "board/geometry.h"

namespace velmorant {

// Squares in a set.
inline int PopCount(std::uint64_t set) {
    return std::popcount(set);
}

// The lowest and the highest square of a set that is not empty.
inline int LowestSquare(std::uint64_t set) {
    return std::countr_zero(set);
}
inline int HighestSquare(std::uint64_t set) {
    return 63 - std::countl_zero(set);
}

// The squares a slider on `square` reaches along direction d of RayBits on a
// board whose pieces stand on `occupied`: the empty squares up to the first
// piece and that piece's square. Directions 0, 1, 4 and 5 run to higher
// squares, so their nearest piece is the lowest one; the others the highest.
inline std::uint64_t RayAttacks(int square, int d, std::uint64_t occupied) {
    const std::uint64_t ray = RayBits[square][d];
    const std::uint64_t blockers = ray & occupied;
    if (blockers == 0) return ray;
    const bool upwards = d == 0 || d == 1 || d == 4 || d == 5;
    const int first = upwards ? LowestSquare(blockers) : HighestSquare(blockers);
    return ray ^ RayBits[first][d];
}

inline std::uint64_t BishopAttacks(int square, std::uint64_t occupied) {
    return RayAttacks(square, 0, occupied) | RayAttacks(square, 1, occupied) |
           RayAttacks(square, 2, occupied) | RayAttacks(square, 3, occupied);
}

inline std::uint64_t RookAttacks(int square, std::uint64_t occupied) {
    return RayAttacks(square, 4, occupied) | RayAttacks(square, 5, occupied) |
           RayAttacks(square, 6, occupied) | RayAttacks(square, 7, occupied);
}

inline std::uint64_t QueenAttacks(int square, std::uint64_t occupied) {
    return BishopAttacks(square, occupied) | RookAttacks(square, occupied);
}

}  // namespace velmorant
