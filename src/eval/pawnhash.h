// The pawn hash: the file-count part of a colour's pawn structure, cached
// under the set of its pawn squares.
#pragma once

#include <cstdint>

namespace velmorant {

// One slot: the pawn set split in two halves, and its score. An all-zero
// entry is empty.
struct PawnHashEntry {
    std::uint32_t keyLow;   // pawn set, bits 0-31
    std::uint32_t keyHigh;  // pawn set, bits 32-63
    std::int32_t score;     // structure score of the set
    std::uint32_t spare;    // unused
};

constexpr int kPawnHashEntries = 131072;

// Slots per table, less one.
constexpr std::uint32_t PawnHashMask = 131071;

// Table 0 serves games with White to move, table 1 with Black to move.
extern PawnHashEntry PawnHashTable[2][kPawnHashEntries];

extern int PawnAttempts;  // pawn-hash probes
extern int PawnMisses;    // pawn-hash probes that found nothing

// Looks up a pawn set in the table of the game's side to move; on a hit
// stores the score in *score and returns true.
bool PawnHashProbe(std::uint64_t pawns, int* score);

// Writes a pawn set and its score over its slot.
void PawnHashStore(std::uint64_t pawns, int score);

// Empties both pawn-hash tables.
void ClearPawnHash();

}  // namespace velmorant
