// Precomputed board geometry: sliding rays, knight and king targets, bit-set
// masks and diagonal numbers, and the built-in starting position.
#pragma once

#include <cstdint>

namespace velmorant {

constexpr int kOffBoard = -2;    // a ray or knight entry that leaves the board
constexpr int kEndOfList = -10;  // ends a king's neighbour list

// Squares along each ray from a square outwards, nearest first, kOffBoard
// once the ray leaves the board. Directions in this order:
// queen +7 +9 -7 -9 +8 +1 -8 -1; bishop +7 +9 -7 -9; rook +8 +1 -8 -1.
extern int QueenRays[64][8][7];
extern int BishopRays[64][4][7];
extern int RookRays[64][4][7];
// Knight targets for offsets -10 -17 -15 -6 +6 +10 +15 +17, kOffBoard where
// the jump leaves the board. Readers skip negative entries.
extern int KnightMoves[64][8];
// King neighbours; edge squares list fewer, then kEndOfList.
extern int KingMoves[64][8];
// The same as sets of squares: each queen ray, in QueenRays' direction
// order, and the knight and king targets.
extern std::uint64_t RayBits[64][8];
extern std::uint64_t KnightBits[64];
extern std::uint64_t KingBits[64];
// The QueenRays direction that leads from the first square to the second,
// or -1 when they share no rank, file or diagonal.
extern int LineDirection[64][64];

extern std::uint64_t SquareBit[64];
extern std::uint64_t FileMask[8];
extern std::uint64_t AdjacentFilesMask[8];
extern std::uint64_t WPassedMask[64];    // own and adjacent files ahead (White)
extern std::uint64_t BPassedMask[64];    // the same, towards rank 1
extern std::uint64_t WRearMask[64];      // adjacent files, own rank and below
extern std::uint64_t BRearMask[64];      // adjacent files, own rank and above
extern std::uint64_t NeighbourMask[64];  // adjacent files, rank below to rank above
extern std::uint64_t DiagonalMask[27];   // squares of each numbered diagonal
// Rising (a1-h8 direction) and falling (a8-h1 direction) diagonal numbers;
// 0 for a diagonal of one square.
extern int DiagonalNumber[64][2];

// Puts the built-in starting position on the board with its piece-list
// order (king in slot 9), and its men into the bit sets. Touches nothing
// else.
void SetUpStartPosition();

// Builds the sliding rays and the knight and king target lists, as lists and
// as sets.
void BuildMoveTables();

// Builds the bit-set masks and the diagonal numbers.
void BuildBitMasks();

}  // namespace velmorant
