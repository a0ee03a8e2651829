// The strong core's transposition table: clusters of four entries in one
// 64-byte cache line, replaced by depth and age, with a generation counter
// advanced by every search. An entry stores its key XOR its data, so that
// an entry half written by another thread, or one of another position that
// shares the cluster, never passes the key check. The table lives outside
// the search, so that several searches (threads) may share it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "strong/types.h"

namespace velmorant::strong {

// What a stored score says about the true one.
enum Bound : std::uint8_t {
    kBoundNone = 0,
    kBoundUpper = 1,  // the score is at most this (no move reached alpha)
    kBoundLower = 2,  // the score is at least this (a move reached beta)
    kBoundExact = kBoundUpper | kBoundLower,
};

// An entry as a probe returns it. The move still has to be tested for
// pseudo-legality before it is played: a key check cannot tell every
// position apart.
struct TTData {
    Move move;
    int score;  // as stored: mate scores relative to the node (see ScoreFromTT)
    int eval;   // static evaluation, kNoValue when none was stored
    int depth;
    Bound bound;
};

// Mate scores are stored as distances from the node, not from the root, so
// that an entry means the same wherever in a tree it is found.
inline int ScoreToTT(int score, int ply) {
    return score >= kMateInMaxPly ? score + ply : score <= -kMateInMaxPly ? score - ply : score;
}
inline int ScoreFromTT(int score, int ply) {
    return score >= kMateInMaxPly ? score - ply : score <= -kMateInMaxPly ? score + ply : score;
}

class TranspositionTable {
public:
    // The lowest depth an entry can hold (quiescence entries go below 0).
    static constexpr int kMinDepth = -8;
    static constexpr int kEntriesPerCluster = 4;

    // One entry: the key XOR the data, and the data: move (bits 0-15),
    // score (16-31), static evaluation (32-47), depth less kMinDepth
    // (48-55), bound (56-57) and generation (58-63).
    struct Entry {
        std::atomic<std::uint64_t> check;
        std::atomic<std::uint64_t> data;
    };
    struct alignas(64) Cluster {
        Entry entry[kEntriesPerCluster];
    };

    // A table of megabytes MB (at least 1), empty.
    explicit TranspositionTable(std::size_t megabytes = 16);
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Reallocates to megabytes MB (at least 1) and empties the table;
    // returns false, keeping the old table, when the memory is not there.
    bool Resize(std::size_t megabytes);
    std::size_t Megabytes() const { return megabytes_; }
    // Empties every entry and restarts the generations.
    void Clear();
    // A new search: its entries are younger than every stored one.
    void NewSearch() { generation_ = std::uint8_t(generation_ + kGenerationStep); }

    // The entry stored for a key, if one passes the key check.
    bool Probe(Key key, TTData& out) const;
    // Stores a node's result. In the key's cluster it takes the key's own
    // entry (keeping its move when the new one has none, and keeping a
    // deeper entry of this search unless the new one is exact), or an
    // empty one, or the one worth least by depth less age.
    void Store(Key key, Move move, int score, int eval, int depth, Bound bound);
    // Starts loading the key's cluster into the cache.
    void Prefetch(Key key) const { __builtin_prefetch(ClusterOf(key)); }
    // Thousandths of the table filled by the current search, from a sample.
    int HashFull() const;

    // The entries a key maps to: for tests and tools that look inside.
    Entry* EntriesOf(Key key) const { return ClusterOf(key)->entry; }

private:
    static constexpr int kGenerationStep = 4;  // the bound takes the two low bits

    Cluster* ClusterOf(Key key) const {
        return clusters_ + std::size_t((unsigned __int128)key * clusterCount_ >> 64);
    }

    Cluster* clusters_ = nullptr;
    std::size_t clusterCount_ = 0;
    std::size_t megabytes_ = 0;
    std::uint8_t generation_ = 0;  // of the current search, in the bits above the bound
};

}  // namespace velmorant::strong
