// The transposition table: one slot per index and side to move, keyed by both
// 64-bit position keys, always replaced by the newest store. Its size may be
// set in megabytes; the default is the table of 2 x 262145 slots every
// benchmark figure was measured with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorant {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

constexpr int kTTEntries =
    262145;  // entries per side of the default table; the last is never addressed
constexpr std::uint32_t kTTDefaultIndexMask = 262143;  // 18 bits of the second key
constexpr int kTTDefaultMegabytes = 12;  // the default table's addressed slots: 2 x 2^18 x 24 bytes
constexpr int kTTMaxMegabytes = 4096;    // the most a table may be given

// Bound types of a stored score.
constexpr int kBoundNone = 0;   // empty slot
constexpr int kBoundLower = 1;  // score >= beta
constexpr int kBoundUpper = 2;  // score <= alpha
constexpr int kBoundExact = 3;

// Answers of ProbeHash.
constexpr int kProbeMiss = 0;    // nothing usable
constexpr int kProbeLower = 1;   // beta set to the stored lower bound: cut off
constexpr int kProbeUpper = 2;   // alpha set to the stored upper bound: cut off
constexpr int kProbeExact = 3;   // alpha set to the exact score
constexpr int kProbeNoNull = 4;  // too shallow, but a null move would fail here

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

// One slot: the four 32-bit halves of the two keys, then the packed word.
// Packed word from bit 0: depth in plies (8), to-square (6), from-square (6),
// bound type (2), score (32, two's complement), ply of the store (8), zero (2).
struct TTEntry {
    std::uint32_t key1Low;
    std::uint32_t key1High;
    std::uint32_t key2Low;
    std::uint32_t key2High;
    std::uint64_t packed;
};
static_assert(sizeof(TTEntry) == 24, "a table entry is 24 bytes");

// Both halves of the table: [0] white to move, [1] black to move. Each has
// TTIndexMask + 1 addressed slots (the default table one spare slot more).
extern TTEntry* TranspositionTable[2];
extern std::uint32_t TTIndexMask;  // slots per half less one: a power of two less one

extern int TTEnabled;  // 0 switches probing and storing off; set before each search

// Fields of a packed word.
inline int PackedDepth(std::uint64_t w) {
    return static_cast<int>(w & 255);
}
inline int PackedTo(std::uint64_t w) {
    return static_cast<int>((w >> 8) & 63);
}
inline int PackedFrom(std::uint64_t w) {
    return static_cast<int>((w >> 14) & 63);
}
inline int PackedBound(std::uint64_t w) {
    return static_cast<int>((w >> 20) & 3);
}
inline int PackedScore(std::uint64_t w) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w >> 22));
}
inline int PackedPly(std::uint64_t w) {
    return static_cast<int>((w >> 54) & 255);
}

// The slot a position uses: the low bits of its second key (18 in the
// default table).
inline std::uint32_t TTIndex(std::uint64_t key2) {
    return static_cast<std::uint32_t>(key2) & TTIndexMask;
}

// Starts loading the slot of a position into the cache, so that its probe a
// little later does not wait for memory: the table is far larger than the
// caches, and nearly every probe would otherwise miss them.
inline void PrefetchHash(std::uint64_t key2, int side) {
#if defined(__GNUC__)
    __builtin_prefetch(&TranspositionTable[side ? 1 : 0][TTIndex(key2)]);
#else
    (void)key2;
    (void)side;
#endif
}

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// Empties both halves of the table and both pawn-hash tables.
void ClearHashTables();

// Gives the table the largest power-of-two count of slots per half whose
// addressed slots fit in `megabytes` (1 to kTTMaxMegabytes), empty. The
// default size brings back the default table. False, with the table kept
// as it was, when the memory cannot be had.
bool ResizeHashTable(int megabytes);

// Slots per half of the table in use.
std::size_t HashTableSlots();

// How full the table is, in thousandths, from a sample of its first slots.
int HashFull();

// Looks a node up; d is its remaining depth in plies, side its side to move.
// Returns one of the kProbe answers and may set alpha (upper, exact) or beta
// (lower) to the stored score.
int ProbeHash(std::uint64_t key1, std::uint64_t key2, int d, int& alpha, int& beta, int side);

// Records a node's result over whatever the slot held. alpha and beta are the
// window the node was entered with; they decide the bound type.
void StoreHash(std::uint64_t key1, std::uint64_t key2, int ply, int d, int moveFrom, int moveTo,
               int score, int alpha, int beta, int side);

}  // namespace velmorant
