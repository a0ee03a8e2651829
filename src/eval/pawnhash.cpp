#include "eval/pawnhash.h"

#include <cstring>

#include "board/board.h"

namespace velmorant {

PawnHashEntry PawnHashTable[2][kPawnHashEntries];
int PawnAttempts;
int PawnMisses;

namespace {

// Whether a slot may have been written since the tables were last emptied;
// emptying tables that are still empty is skipped.
bool TablesWritten = true;

// The slot of a pawn set. The game's side to move picks the table, and each
// table takes its index from a different part of the set: bits 8-24 (ranks
// 2-4) for table 0, bits 40-56 (ranks 6-8) for table 1.
PawnHashEntry& PawnHashSlot(std::uint64_t pawns) {
    if (SideToMove == kWhite) return PawnHashTable[0][(pawns >> 8) & PawnHashMask];
    return PawnHashTable[1][(pawns >> 40) & PawnHashMask];
}

}  // namespace

bool PawnHashProbe(std::uint64_t pawns, int* score) {
    const PawnHashEntry& entry = PawnHashSlot(pawns);
    if (entry.keyLow != static_cast<std::uint32_t>(pawns) ||
        entry.keyHigh != static_cast<std::uint32_t>(pawns >> 32))
        return false;
    *score = entry.score;
    return true;
}

void PawnHashStore(std::uint64_t pawns, int score) {
    TablesWritten = true;
    PawnHashEntry& entry = PawnHashSlot(pawns);
    entry.keyLow = static_cast<std::uint32_t>(pawns);
    entry.keyHigh = static_cast<std::uint32_t>(pawns >> 32);
    entry.score = score;
}

void ClearPawnHash() {
    if (TablesWritten) std::memset(PawnHashTable, 0, sizeof PawnHashTable);
    TablesWritten = false;
}

}  // namespace velmorant
