#include "search/tt.h"

#include <cstdlib>
#include <cstring>

#include "eval/eval.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

namespace {

// The default table, in static storage: 2^18 addressed slots per side and a
// spare one.
TTEntry DefaultTable[2][kTTEntries];

// A table of another size, taken from the heap; null while the default is
// in use.
TTEntry* HeapTable;

// Whether a slot may have been written since the table was last emptied;
// emptying a table that is still empty is skipped (writes over the whole
// table, which would also bring every page of it into memory).
bool TableWritten = true;

// Slots per half a table of `megabytes` gets: the largest power of two
// whose two halves fit.
std::uint64_t SlotsFor(int megabytes) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(megabytes) << 20;
    std::uint64_t slots = 1;
    while (2 * (2 * slots) * sizeof(TTEntry) <= bytes) slots *= 2;
    return slots;
}

}  // namespace

// Results of AlphaBeta nodes, one half per side to move; emptied after every
// move. The halves point into DefaultTable or HeapTable.
TTEntry* TranspositionTable[2] = {DefaultTable[0], DefaultTable[1]};
// Slots per half less one; ResizeHashTable sets it with the halves.
std::uint32_t TTIndexMask = kTTDefaultIndexMask;

// Probing and storing switched on; the game loop and the benchmarks decide it.
int TTEnabled = 1;

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

void ClearHashTables() {
    if (TableWritten && HeapTable) {
        // A table from the heap is emptied by giving it back and taking a
        // fresh one: a large one comes as untouched zero pages, so the cost
        // follows the pages the next search writes, not the size (writing
        // zeros over a table of 3 GB takes more than a second after every
        // move). Should the memory be gone meanwhile, the default table
        // takes its place.
        const std::size_t slots = HashTableSlots();
        std::free(HeapTable);
        HeapTable = static_cast<TTEntry*>(std::calloc(2 * slots, sizeof(TTEntry)));
        if (HeapTable) {
            TranspositionTable[0] = HeapTable;
            TranspositionTable[1] = HeapTable + slots;
            TableWritten = false;
        } else {
            TranspositionTable[0] = DefaultTable[0];
            TranspositionTable[1] = DefaultTable[1];
            TTIndexMask = kTTDefaultIndexMask;
        }
    }
    if (TableWritten) {
        for (TTEntry* half : TranspositionTable) std::memset(half, 0, kTTEntries * sizeof(TTEntry));
    }
    TableWritten = false;
    ClearPawnHash();
}

bool ResizeHashTable(int megabytes) {
    if (megabytes < 1) megabytes = 1;
    if (megabytes > kTTMaxMegabytes) megabytes = kTTMaxMegabytes;
    const std::uint64_t slots = SlotsFor(megabytes);

    // 1. A size that gives the table in use keeps it, emptied: GUIs send
    // their hash size before every game, and a new table of gigabytes would
    // cost its allocation each time.
    if (slots == HashTableSlots()) {
        ClearHashTables();
        return true;
    }

    // 2. The default size is the static table, exactly as it always was; any
    // other size comes from the heap. Without the memory, nothing changes.
    TTEntry* table = nullptr;
    if (slots != kTTDefaultIndexMask + 1u) {
        table = static_cast<TTEntry*>(std::calloc(2 * slots, sizeof(TTEntry)));
        if (!table) return false;
    }
    std::free(HeapTable);
    HeapTable = table;
    TranspositionTable[0] = table ? table : DefaultTable[0];
    TranspositionTable[1] = table ? table + slots : DefaultTable[1];
    TTIndexMask = static_cast<std::uint32_t>(slots - 1);

    // 3. A table from the heap comes empty, and its pages are left untouched
    // until the search uses them; the static one may still hold what was
    // stored before a resize took it out of use.
    TableWritten = table == nullptr;
    ClearHashTables();
    return true;
}

std::size_t HashTableSlots() {
    return static_cast<std::size_t>(TTIndexMask) + 1;
}

int HashFull() {
    // Five hundred slots of each half, a thousand in all (the smallest
    // table has more than that).
    int used = 0;
    for (const TTEntry* half : TranspositionTable)
        for (int i = 0; i < 500; i++) used += PackedBound(half[i].packed) != kBoundNone;
    return used;
}

int ProbeHash(std::uint64_t key1, std::uint64_t key2, int d, int& alpha, int& beta, int side) {
    // 1. A switched-off table knows nothing.
    if (!TTEnabled) return kProbeMiss;

    // 2. All four key words must match.
    const TTEntry& e = TranspositionTable[side ? 1 : 0][TTIndex(key2)];
    if (e.key1Low != static_cast<std::uint32_t>(key1) ||
        e.key1High != static_cast<std::uint32_t>(key1 >> 32) ||
        e.key2Low != static_cast<std::uint32_t>(key2) ||
        e.key2High != static_cast<std::uint32_t>(key2 >> 32))
        return kProbeMiss;

    // 3. Unpack.
    const int storedDepth = PackedDepth(e.packed);
    const int bound = PackedBound(e.packed);
    const int score = PackedScore(e.packed);

    // 4. An upper bound below beta, searched nearly as deep, says that a null
    // move here would not reach beta either.
    const int hint =
        ((bound == kBoundUpper || bound == kBoundExact) && storedDepth >= d - 2 && score < beta)
            ? kProbeNoNull
            : kProbeMiss;

    // 5. Too shallow to answer the node.
    if (d > storedDepth) return hint;

    // 6. Deep enough: answer when the bound decides the window.
    switch (bound) {
        case kBoundExact:
            alpha = score;
            return kProbeExact;
        case kBoundUpper:
            if (score > alpha) return kProbeMiss;
            alpha = score;
            return kProbeUpper;
        case kBoundLower:
            if (score < beta) return kProbeMiss;
            beta = score;
            return kProbeLower;
        default:
            return kProbeMiss;
    }
}

void StoreHash(std::uint64_t key1, std::uint64_t key2, int ply, int d, int moveFrom, int moveTo,
               int score, int alpha, int beta, int side) {
    // 1. A switched-off table stores nothing.
    if (!TTEnabled) return;

    // 2. The slot is overwritten whatever it holds.
    TableWritten = true;
    TTEntry& e = TranspositionTable[side ? 1 : 0][TTIndex(key2)];
    e.key1Low = static_cast<std::uint32_t>(key1);
    e.key1High = static_cast<std::uint32_t>(key1 >> 32);
    e.key2Low = static_cast<std::uint32_t>(key2);
    e.key2High = static_cast<std::uint32_t>(key2 >> 32);

    // 3. Classify the score against the entry window.
    const int bound = score <= alpha ? kBoundUpper : score >= beta ? kBoundLower : kBoundExact;

    // 4. Pack.
    e.packed = (static_cast<std::uint64_t>(ply & 255) << 54) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(score)) << 22) |
               (static_cast<std::uint64_t>(bound) << 20) |
               (static_cast<std::uint64_t>(moveFrom & 63) << 14) |
               (static_cast<std::uint64_t>(moveTo & 63) << 8) | static_cast<std::uint64_t>(d & 255);
}

}  // namespace velmorant
