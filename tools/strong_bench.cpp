// strong_bench [DEPTH]: runs the strong core's benchmark and prints its
// node count and speed in the form "velmorant bench" prints the classical
// core's.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "strong/bench.h"

int main(int argc, char** argv) {
    using namespace velmorant::strong;
    const int depth = argc > 1 ? std::atoi(argv[1]) : kBenchDepth;
    if (argc > 2 || depth < 1) {
        std::fprintf(stderr, "usage: strong_bench [DEPTH]\n");
        return 2;
    }
    const BenchResult result = Bench(depth);
    const std::uint64_t perSecond =
        result.nodes * 1000 / std::uint64_t(result.time > 0 ? result.time : 1);
    std::printf("Nodes searched: %" PRIu64 "\n", result.nodes);
    std::printf("Nodes/second: %" PRIu64 "\n", perSecond);
    return 0;
}
