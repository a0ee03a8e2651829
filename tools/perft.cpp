// perft [-strong] [FEN] DEPTH: counts the legal move tree of a position (the
// built-in starting position without a FEN) and prints the count of each
// root move, the total, the time and the speed. With -strong the strong
// core counts instead of the classical one. Both play every move but those
// of the last half-move, which they count with a legality test.
#include "search/perft.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"
#include "driver/display.h"
#include "driver/newgame.h"
#include "strong/movegen.h"

namespace {

// The strong core's divide, printed as the classical one prints its own.
int StrongPerft(const char* fen, int depth) {
    using namespace velmorant::strong;
    Position pos;
    if (fen && !pos.SetFen(fen)) {
        std::fprintf(stderr, "perft: not a sound position: %s\n", fen);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    if (depth == 0) {
        total = 1;
    } else {
        for (const PerftEntry& e : PerftDivide(pos, depth)) {
            std::printf("%s: %" PRIu64 "\n", MoveToUci(e.move).c_str(), e.leaves);
            total += e.leaves;
        }
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const int centiseconds = int(elapsed / 10);
    const std::uint64_t perSecond =
        total * 100 / std::uint64_t(centiseconds > 0 ? centiseconds : 1);
    std::printf("Nodes searched: %" PRIu64 "\n", total);
    std::printf("Time: %d.%02d s, %" PRIu64 " nodes per second\n", centiseconds / 100,
                centiseconds % 100, perSecond);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmorant;
    const bool strong = argc > 1 && std::strcmp(argv[1], "-strong") == 0;
    if (strong) {
        argv++;
        argc--;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: perft [-strong] [FEN] DEPTH\n");
        return 2;
    }
    const int depth = std::atoi(argv[argc - 1]);
    if (depth < 0) {
        std::fprintf(stderr, "perft: depth must be 0 or more\n");
        return 2;
    }
    if (strong) return StrongPerft(argc == 3 ? argv[1] : nullptr, depth);

    // 1. A new game: codes, tables and the starting position.
    InitHashCodes();
    StartNewGame();

    // 2. The position to count, checked before it reaches the board.
    if (argc == 3) {
        std::string refusal = LoadFenChecked(argv[1]);
        if (!refusal.empty()) {
            std::fprintf(stderr, "perft: %s\n", refusal.c_str());
            return 1;
        }
    }

    PrintPerftDivide(depth, stdout);
    return 0;
}
