#include "strong/tt.h"

#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmorant::strong {

namespace {

// ---------------------------------------------------------------------------
// An entry's data word
// ---------------------------------------------------------------------------

std::uint64_t Pack(Move move, int score, int eval, int depth, int genBound) {
    return std::uint64_t(move.Raw()) | std::uint64_t(std::uint16_t(std::int16_t(score))) << 16 |
           std::uint64_t(std::uint16_t(std::int16_t(eval))) << 32 |
           std::uint64_t(std::uint8_t(depth - TranspositionTable::kMinDepth)) << 48 |
           std::uint64_t(std::uint8_t(genBound)) << 56;
}
Move MoveOf(std::uint64_t data) {
    return Move(std::uint16_t(data));
}
int ScoreOf(std::uint64_t data) {
    return std::int16_t(std::uint16_t(data >> 16));
}
int EvalOf(std::uint64_t data) {
    return std::int16_t(std::uint16_t(data >> 32));
}
int DepthOf(std::uint64_t data) {
    return int(std::uint8_t(data >> 48)) + TranspositionTable::kMinDepth;
}
int GenBoundOf(std::uint64_t data) {
    return std::uint8_t(data >> 56);
}
Bound BoundOf(std::uint64_t data) {
    return Bound(GenBoundOf(data) & 3);
}

constexpr auto kRelaxed = std::memory_order_relaxed;

// The size of a large page on x86-64.
constexpr std::size_t kPageAlignment = 2 * 1024 * 1024;

}  // namespace

TranspositionTable::TranspositionTable(std::size_t megabytes) {
    if (!Resize(megabytes)) Resize(1);
}

TranspositionTable::~TranspositionTable() {
    ::operator delete[](clusters_, std::align_val_t(kPageAlignment));
}

bool TranspositionTable::Resize(std::size_t megabytes) {
    if (megabytes < 1) megabytes = 1;
    const std::size_t count = megabytes * 1024 * 1024 / sizeof(Cluster);
    const std::size_t bytes = count * sizeof(Cluster);
    // Aligned to large pages and asked to be backed by them where the
    // system can: a probe then seldom misses the address translation cache.
    Cluster* clusters = static_cast<Cluster*>(
        ::operator new[](bytes, std::align_val_t(kPageAlignment), std::nothrow));
    if (!clusters) return false;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(clusters, bytes, MADV_HUGEPAGE);
#endif
    ::operator delete[](clusters_, std::align_val_t(kPageAlignment));
    clusters_ = clusters;
    clusterCount_ = count;
    megabytes_ = megabytes;
    Clear();
    return true;
}

void TranspositionTable::Clear() {
    // The entries are atomics of plain words: zero bytes are an empty entry.
    std::memset(static_cast<void*>(clusters_), 0, clusterCount_ * sizeof(Cluster));
    generation_ = 0;
}

bool TranspositionTable::Probe(Key key, TTData& out) const {
    const Entry* entries = ClusterOf(key)->entry;
    for (int i = 0; i < kEntriesPerCluster; i++) {
        const std::uint64_t data = entries[i].data.load(kRelaxed);
        const std::uint64_t check = entries[i].check.load(kRelaxed);
        // A stored entry always has a bound; its check word gives its key
        // back only if both words come from the same store.
        if ((check ^ data) != key || BoundOf(data) == kBoundNone) continue;
        out.move = MoveOf(data);
        out.score = ScoreOf(data);
        out.eval = EvalOf(data);
        out.depth = DepthOf(data);
        out.bound = BoundOf(data);
        return true;
    }
    return false;
}

void TranspositionTable::Store(Key key, Move move, int score, int eval, int depth, Bound bound) {
    Entry* entries = ClusterOf(key)->entry;

    // 1. The key's own entry, or else an empty one, or else the one worth
    // least: its depth less eight plies for each search it is old.
    Entry* target = nullptr;
    std::uint64_t old = 0;
    int worst = 1 << 30;
    for (int i = 0; i < kEntriesPerCluster; i++) {
        const std::uint64_t data = entries[i].data.load(kRelaxed);
        const std::uint64_t check = entries[i].check.load(kRelaxed);
        if ((check ^ data) == key || BoundOf(data) == kBoundNone) {
            target = &entries[i];
            old = (check ^ data) == key ? data : 0;
            break;
        }
        const int age = ((generation_ - (GenBoundOf(data) & 0xFC)) & 0xFC) / kGenerationStep;
        const int worth = DepthOf(data) - 8 * age;
        if (worth < worst) {
            worst = worth;
            target = &entries[i];
        }
    }

    // 2. The key's own entry of this search keeps a deeper result unless
    // the new one is exact; it keeps its move when the new result has none.
    if (old) {
        const bool sameSearch = (GenBoundOf(old) & 0xFC) == generation_;
        if (sameSearch && bound != kBoundExact && depth + 2 < DepthOf(old)) return;
        if (!move) move = MoveOf(old);
    }
    if (depth < kMinDepth) depth = kMinDepth;
    const std::uint64_t data = Pack(move, score, eval, depth, generation_ | bound);
    target->check.store(key ^ data, kRelaxed);
    target->data.store(data, kRelaxed);
}

int TranspositionTable::HashFull() const {
    int used = 0;
    const std::size_t sample = clusterCount_ < 250 ? clusterCount_ : 250;
    for (std::size_t c = 0; c < sample; c++) {
        for (const Entry& e : clusters_[c].entry) {
            const std::uint64_t data = e.data.load(kRelaxed);
            used += BoundOf(data) != kBoundNone && (GenBoundOf(data) & 0xFC) == generation_;
        }
    }
    return int(used * 1000 / (sample * kEntriesPerCluster));
}

}  // namespace velmorant::strong
