// Perft: counts the leaves of the legal move tree with exactly the
// generator, make, legality test and unmake the search uses, to prove them.
// The moves of the last ply are counted by a legality test of their own
// (pins and the king's targets), not made.
#pragma once

#include <cstdint>
#include <vector>

namespace velmorant {

// The number of legal move sequences of depth half-moves from the current
// position, side to move and castling mask; ply is the first MoveStack row
// to use. Depth 0 counts 1. The position is left as it was.
std::uint64_t Perft(int side, int castleMask, int depth, int ply = 0);

// Perft of the current position (SideToMove, castling mask from the game's
// rights) divided by root move: each legal root move in generation order
// with the leaves below it, the total, and the centiseconds it took.
// Changes nothing.
struct PerftDivision {
    struct RootMove {
        int from, to, kind;
        std::uint64_t leaves;
    };
    std::vector<RootMove> moves;
    std::uint64_t total = 0;
    int elapsed = 0;
};
PerftDivision PerftDivide(int depth);

}  // namespace velmorant
