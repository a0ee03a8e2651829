#include "search/tt.h"

#include <cstring>

#include "eval/eval.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

// Results of AlphaBeta nodes, one half per side to move; emptied after every move.
TTEntry TranspositionTable[2][kTTEntries];

// Probing and storing switched on; the game loop and the benchmarks decide it.
int TTEnabled = 1;

namespace {

// Whether a slot may have been written since the table was last emptied;
// emptying a table that is still empty is skipped (16 MB of writes that
// would also bring every page of the table into memory).
bool TableWritten = true;

}  // namespace

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

void ClearHashTables() {
    if (TableWritten) std::memset(TranspositionTable, 0, sizeof(TranspositionTable));
    TableWritten = false;
    ClearPawnHash();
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
