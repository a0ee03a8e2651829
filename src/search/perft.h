// Perft: counts the leaves of the legal move tree with exactly the
// generator, make, legality test and unmake the search uses, to prove them.
// The moves of the last ply are counted by a legality test of their own
// (pins and the king's targets), not made.
#pragma once

#include <cstdint>
#include <cstdio>

namespace velmorant {

// The number of legal move sequences of depth half-moves from the current
// position, side to move and castling mask; ply is the first MoveStack row
// to use. Depth 0 counts 1. The position is left as it was.
std::uint64_t Perft(int side, int castleMask, int depth, int ply = 0);

// Perft of the current position (SideToMove, castling mask from the game's
// rights) with one line per legal root move ("e2e4: 600", promotions with
// their letter), then "Nodes searched: N" and the time and nodes per second,
// written to out. Returns the node count; changes nothing.
std::uint64_t PerftDivide(int depth, std::FILE* out);

}  // namespace velmorant
