// Zobrist codes and the two 64-bit position keys.
#pragma once

#include <cstdint>

namespace velmorant {

extern std::uint64_t HashCodes[12 * 64];       // key 1 codes; the high half is 0
extern std::uint64_t HashCodes2[12 * 64];      // key 2 codes
extern std::uint64_t SideCodes[2];             // [0] white, [1] black
extern std::uint64_t CastleCodes[16];          // by castling mask
extern std::uint64_t EnPassantCodes[2][2][8];  // [side to move][key][file]

// The lagged additive generator that fills the code tables.
std::uint32_t NextRandom();

// Fills every code table; run once at start-up.
void InitHashCodes();

// Both keys of the position on the board for a side to move and castle mask.
void PositionHash(int side, int castleMask, std::uint64_t& key1, std::uint64_t& key2);

}  // namespace velmorant
