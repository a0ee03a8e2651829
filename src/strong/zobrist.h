// The Zobrist codes of the strong core: one random 64-bit code per piece on
// each square, per castling-rights combination, per en passant file and for
// Black to move. A position's key is the XOR of the codes of what it holds.
#pragma once

#include "strong/types.h"

namespace velmorant::strong {

struct ZobristCodes {
    Key psq[kPieceCodes][kSquares];       // a piece on a square (rows of unused codes stay 0)
    Key castling[kCastlingCombinations];  // the XOR of the codes of each right held
    Key enPassant[8];                     // the file of a capturable en passant square
    Key side;                             // Black to move
};

// Built at compile time from a fixed seed, so that keys are the same on
// every run and every machine.
inline constexpr ZobristCodes kZobrist = [] {
    ZobristCodes z{};
    std::uint64_t state = 0x5EED0F5A1E57ULL;
    auto next = [&state] {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t x = state;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    };
    for (int pc = 0; pc < kPieceCodes; pc++) {
        const PieceType pt = TypeOf(Piece(pc));
        if (pt == kNoPieceType || pt > kKing) continue;
        for (int sq = 0; sq < kSquares; sq++) z.psq[pc][sq] = next();
    }
    Key rights[4];
    for (Key& r : rights) r = next();
    for (int mask = 0; mask < kCastlingCombinations; mask++)
        for (int bit = 0; bit < 4; bit++)
            if (mask & (1 << bit)) z.castling[mask] ^= rights[bit];
    for (Key& e : z.enPassant) e = next();
    z.side = next();
    return z;
}();

}  // namespace velmorant::strong
