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

// Slider attacks a whole line at a time. What a slider reaches along one
// line depends only on the six inner squares of that line (the two end
// squares are reached or not whatever stands on them), so each line's
// occupancy is gathered into a six-bit index by one multiplication and the
// answer read from a small table: about seven instructions a line, where
// walking the line as two rays took about eight a ray and a branch on each.
// The evaluation asks for these sets of every slider on every full
// evaluation; the tables take 8 KB.
namespace line_attacks {

constexpr std::uint64_t kFileA = 0x0101010101010101ULL;
constexpr std::uint64_t kFileB = 0x0202020202020202ULL;
constexpr std::uint64_t kDiagonalC2H7 = 0x0080402010080400ULL;

// The squares of a rank, file, rising (a1-h8) or falling (a8-h1) diagonal
// through a square, without the square itself.
struct LineMasks {
    std::uint64_t rank[64];
    std::uint64_t rising[64];
    std::uint64_t falling[64];
};

inline constexpr LineMasks kLineMasks = [] {
    LineMasks masks{};
    for (int sq = 0; sq < 64; sq++) {
        const int f = sq & 7, r = sq >> 3;
        for (int t = 0; t < 64; t++) {
            if (t == sq) continue;
            const int tf = t & 7, tr = t >> 3;
            const std::uint64_t bit = std::uint64_t{1} << t;
            if (tr == r) masks.rank[sq] |= bit;
            if (tf - f == tr - r) masks.rising[sq] |= bit;
            if (tf - f == r - tr) masks.falling[sq] |= bit;
        }
    }
    return masks;
}();

// The six-bit index of a rank or diagonal's occupancy: multiplying by the
// b-file stacks the line's squares (one on each file) into the top byte
// without carries, files b to g landing on bits 58 to 63.
constexpr int RankStyleIndex(std::uint64_t lineOccupied) {
    return static_cast<int>((lineOccupied * kFileB) >> 58);
}

// The six-bit index of the occupancy of the a-file (ranks 2 to 7, which the
// c2-h7 diagonal gathers into the top six bits, rank 7 lowest).
constexpr int FileIndex(std::uint64_t fileAOccupied) {
    return static_cast<int>(((fileAOccupied & kFileA) * kDiagonalC2H7) >> 58);
}

// What a slider on position `from` (0-7) of an eight-square line reaches
// when the line's squares in `occupied` (bit n, position n) hold pieces.
constexpr unsigned LineReach(int from, unsigned occupied) {
    unsigned reach = 0;
    for (int t = from + 1; t < 8; t++) {
        reach |= 1u << t;
        if (occupied >> t & 1) break;
    }
    for (int t = from - 1; t >= 0; t--) {
        reach |= 1u << t;
        if (occupied >> t & 1) break;
    }
    return reach;
}

// byFile[f][i]: the reach of a slider on file f of a rank whose inner
// occupancy has index i, copied onto every rank so that masking with a
// rank or diagonal keeps the squares of that line. byRank[r][i]: the reach
// of a slider on a1's file at rank r, the a-file occupancy having index i.
struct LineTables {
    std::uint64_t byFile[8][64];
    std::uint64_t byRank[8][64];
};

inline constexpr LineTables kLineTables = [] {
    LineTables tables{};
    for (unsigned inner = 0; inner < 64; inner++) {
        const unsigned occupied = inner << 1;  // files b to g
        std::uint64_t rankOne = 0, fileA = 0;
        for (int t = 0; t < 8; t++) {
            if (occupied >> t & 1) {
                rankOne |= std::uint64_t{1} << t;
                fileA |= std::uint64_t{1} << (8 * t);
            }
        }
        const int rankIndex = RankStyleIndex(rankOne);
        const int fileIndex = FileIndex(fileA);
        for (int from = 0; from < 8; from++) {
            const unsigned reach = LineReach(from, occupied);
            tables.byFile[from][rankIndex] = reach * kFileA;
            std::uint64_t onFile = 0;
            for (int t = 0; t < 8; t++)
                if (reach >> t & 1) onFile |= std::uint64_t{1} << (8 * t);
            tables.byRank[from][fileIndex] = onFile;
        }
    }
    return tables;
}();

// Along the rank, or one of the diagonals, of `square`.
inline std::uint64_t AlongLine(int square, std::uint64_t mask, std::uint64_t occupied) {
    return mask & kLineTables.byFile[square & 7][RankStyleIndex(mask & occupied)];
}

// Along the file of `square`: the file is shifted onto the a-file first.
inline std::uint64_t AlongFile(int square, std::uint64_t occupied) {
    const int f = square & 7;
    return kLineTables.byRank[square >> 3][FileIndex(occupied >> f)] << f;
}

}  // namespace line_attacks

// The squares a pawn on a square attacks: colour 0 is White's pawn, which
// takes towards rank 8, any other value Black's. No step wraps round from
// one edge file to the other.
inline std::uint64_t PawnAttacks(int colour, int square) {
    constexpr std::uint64_t kFileA = line_attacks::kFileA, kFileH = kFileA << 7;
    const std::uint64_t bit = std::uint64_t{1} << square;
    return colour == 0 ? ((bit << 9) & ~kFileA) | ((bit << 7) & ~kFileH)
                       : ((bit >> 7) & ~kFileA) | ((bit >> 9) & ~kFileH);
}

inline std::uint64_t BishopAttacks(int square, std::uint64_t occupied) {
    using namespace line_attacks;
    return AlongLine(square, kLineMasks.rising[square], occupied) |
           AlongLine(square, kLineMasks.falling[square], occupied);
}

inline std::uint64_t RookAttacks(int square, std::uint64_t occupied) {
    using namespace line_attacks;
    return AlongLine(square, kLineMasks.rank[square], occupied) | AlongFile(square, occupied);
}

inline std::uint64_t QueenAttacks(int square, std::uint64_t occupied) {
    return BishopAttacks(square, occupied) | RookAttacks(square, occupied);
}

}  // namespace velmorant
