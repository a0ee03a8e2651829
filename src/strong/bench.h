// The strong core's benchmark: a fixed list of positions searched to a
// fixed depth on one thread, each from an empty table and empty histories.
// Its node count is the strong core's signature: it changes exactly when
// what the search or the evaluation does changes.
#pragma once

#include <cstdint>

namespace velmorant::strong {

constexpr int kBenchDepth = 7;

struct BenchResult {
    std::uint64_t nodes;  // the signature
    std::int64_t time;    // milliseconds
};

BenchResult Bench(int depth = kBenchDepth);

}  // namespace velmorant::strong
