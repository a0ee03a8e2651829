#include "driver/benchmark.h"

#include <chrono>
#include <cstdio>

#include "board/setup.h"
#include "driver/display.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"
#include "strong/bench.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// The suites
// ---------------------------------------------------------------------------

// What a suite searches and how it differs from the others.
struct BenchmarkSuite {
    const char* const* positions;  // FEN texts, searched in order
    int count;
    const char* heading;         // printed before the first search, or null
    bool clearTablesAtStart;     // empty the hash tables once, before position 1
    bool clearTraceFlag;         // no search trace while the suite runs
    bool rebuildPieceLists;      // relist the pieces after each setup
    bool clearTablesEachTime;    // every position starts with empty hash tables
    unsigned tableOffPositions;  // bit n: position n is searched without the table
    bool pawnLineAfterFirst;     // show the pawn-hash figures after position 1
};

// Middlegames and endings for both colours.
constexpr const char* kSuite1[] = {
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 0",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 0",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 0",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 0",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 0",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 0",
};
// King and rook against king.
constexpr const char* kSuite2[] = {"8/8/8/4k3/8/8/8/R5K1 w - - 0 0"};
// Pawn endings.
constexpr const char* kSuite3[] = {
    "3k4/8/8/3K4/8/8/3P4/8 b - - 0",
    "8/pk6/R1p5/K1P5/8/8/8/8 w - - 0",
    "8/8/2pp3k/8/1P1P3K/8/8/8 w - - 0",
    "8/ppp5/8/PPP3kp/8/6KP/8/8 w - - 0",
};
// King and pawn against king.
constexpr const char* kSuite4[] = {"8/8/8/6k1/8/6K1/P7/8 w - - 0"};
// King and two pawns against king.
constexpr const char* kSuite5[] = {"8/8/8/6k1/8/6K1/P6P/8 w - - 0"};

constexpr BenchmarkSuite kSuites[5] = {
    {kSuite1, 6, "Running benchmark -- There are six positions.\n", true, true, true, false,
     (1u << 2) | (1u << 3), true},
    {kSuite2, 1, nullptr, false, false, false, false, 0, false},
    {kSuite3, 4, nullptr, false, false, true, true, 0, false},
    {kSuite4, 1, nullptr, false, false, true, true, 0, false},
    {kSuite5, 1, nullptr, false, false, true, true, 0, false},
};

// The pawn-hash figures.
void PrintPawnLine() {
    std::printf("Pawn misses %ld  Pawn attempts %ld  Pawn miss rate = %f\n",
                static_cast<long>(PawnMisses), static_cast<long>(PawnAttempts), PawnMissRate());
}

// Searches every position of a suite and reports the totals; a quiet run
// prints nothing.
void RunSuite(const BenchmarkSuite& suite, bool quiet = false) {
    // 1. Fresh counters; suite 1 also starts from empty tables.
    PawnMisses = 0;
    PawnAttempts = 0;
    NodesSearched = 0;
    LeafNodes = 0;
    if (suite.clearTablesAtStart) ClearHashTables();

    // 2. Heading, and the trace off.
    if (suite.heading && !quiet) std::printf("%s", suite.heading);
    if (suite.clearTraceFlag) TraceFlag = 0;

    // 3. The suite's own start time: timed searches move StartTime on.
    const long long start = GetCentiseconds();
    StartTime = start;
    std::fflush(stdout);

    for (int n = 1; n <= suite.count; n++) {
        // 4. Set the position up.
        if (suite.clearTraceFlag) TraceFlag = 0;
        LoadFen(suite.positions[n - 1]);
        if (suite.rebuildPieceLists) RebuildPieceLists();
        if (suite.clearTablesEachTime) ClearHashTables();

        // 5. Table on unless this position runs without it or the board holds
        //    more pieces than a full set.
        TTEnabled = suite.tableOffPositions & (1u << n) ? 0 : 1;
        if (PieceCensus(WPieces, BPieces, WPawns, BPawns, BBishops, BKnights, BRooks, BQueens,
                        WBishops, WKnights, WRooks, WQueens) > 14)
            TTEnabled = 0;

        // 6. Search and play the move, then show the result.
        int score = Think(SideToMove);
        if (quiet) continue;
        PrintBoard();
        std::printf("Game Score %d\n", score);
        if (suite.pawnLineAfterFirst && n == 1) PrintPawnLine();
        std::fflush(stdout);
    }

    // 7. Report the whole suite.
    if (suite.clearTraceFlag) TraceFlag = 0;
    if (quiet) return;
    std::printf("Time for benchmark = %lld\n", GetCentiseconds() - start);
    std::printf("Nodes searched = %lld\n", NodesSearched);
    std::printf("Leaf Nodes searched = %lld\n", LeafNodes);
    std::printf("Transposition Table Hits = %lld\n", TTHits);
    PrintPawnLine();
    std::fflush(stdout);
}

}  // namespace

double PawnMissRate() {
    return PawnAttempts ? 100.0 * PawnMisses / PawnAttempts : 0.0;
}

void SignatureBench() {
    // The strong core has its own suite and its own signature.
    if (SearchCore == Core::kStrong) {
        const strong::BenchResult result = strong::Bench();
        const long long nodes = static_cast<long long>(result.nodes);
        std::printf("Nodes searched: %lld\n", nodes);
        std::printf("Nodes/second: %lld\n", nodes * 1000 / (result.time > 0 ? result.time : 1));
        std::fflush(stdout);
        return;
    }

    // The suite's positions stand as at the start of a game, whatever game
    // was being played: the search reads the game record back to the last
    // irreversible move.
    const int maxDepth = MAXDEPTH, fixedDepth = FixedDepth, benchMode = BenchMode;
    const int gameLength = GameLength, fifty = FiftyMoveCount;
    BenchMode = kSignatureBench;
    MAXDEPTH = FixedDepth = kSignatureDepth;
    GameLength = FiftyMoveCount = 0;
    const auto start = std::chrono::steady_clock::now();
    RunSuite(kSuites[0], true);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const long long nodes = NodesSearched + LeafNodes;
    std::printf("Nodes searched: %lld\n", nodes);
    std::printf("Nodes/second: %lld\n", nodes * 1000 / (ms > 0 ? ms : 1));
    std::fflush(stdout);
    MAXDEPTH = maxDepth;
    FixedDepth = fixedDepth;
    BenchMode = benchMode;
    GameLength = gameLength;
    FiftyMoveCount = fifty;
}

void Benchmark1() {
    RunSuite(kSuites[0]);
}
void Benchmark2() {
    RunSuite(kSuites[1]);
}
void Benchmark3() {
    RunSuite(kSuites[2]);
}
void Benchmark4() {
    RunSuite(kSuites[3]);
}
void Benchmark5() {
    RunSuite(kSuites[4]);
}

}  // namespace velmorant
