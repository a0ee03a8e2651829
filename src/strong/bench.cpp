/*
 * Runs each listed position through one shared Search and transposition table, summing the nodes
 * and timing the whole loop. Both are emptied before each search, so the total does not depend on
 * the order of the list.
 */
#include "strong/bench.h"

#include <cassert>
#include <chrono>
#include <memory>

#include "strong/search.h"

namespace velmorant::strong {

namespace {

// Openings, middlegames and endings, with castling, en passant,
// promotions and mates among them.
constexpr const char* kBenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 2 6",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "2r3k1/1q3ppp/p3p3/1p1nP3/3P4/P2B4/1P1Q1PPP/2R3K1 w - - 0 1",
    "6k1/5ppp/8/8/1q6/8/5PPP/1B1Q2K1 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/8/4k3/3r4/8/3K4/3P4/3R4 w - - 0 1",
    "5r1k/6pp/8/6N1/2Q5/8/6PP/6K1 w - - 0 1",
    "8/5pk1/6p1/8/4P3/5K2/8/8 b - - 0 1",
};

}  // namespace

BenchResult Bench(int depth) {
    TranspositionTable table(16);
    auto search = std::make_unique<Search>(table);
    Limits limits;
    limits.depth = depth;
    BenchResult result{0, 0};
    const auto start = std::chrono::steady_clock::now();
    for (const char* fen : kBenchPositions) {
        Position pos;
        // The call stays outside the assert because NDEBUG removes the assert's argument, and the
        // position would then never be set up; sound is unused in such a build.
        [[maybe_unused]] const bool sound = pos.SetFen(fen);
        assert(sound);
        // Results left from the previous position could change this one's node count.
        table.Clear();
        search->ClearHistory();
        result.nodes += search->Run(pos, limits).nodes;
    }
    // The span includes parsing and clearing but not the table's construction; the cast drops
    // fractions, so 1999.9 ms gives 1999.
    result.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    return result;
}

}  // namespace velmorant::strong
