// Microbenchmark of the static evaluation as the quiescence search runs it:
// PostEval over a full window followed by SpaceEval, on middlegame and
// endgame positions. The pawn hash is warm after the first call, as it is
// for most nodes of a search.
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "board/geometry.h"
#include "board/setup.h"
#include "driver/newgame.h"
#include "eval/eval.h"

namespace {

using namespace velmorant;

struct BenchPosition {
    const char* name;
    const char* fen;
};

const BenchPosition kPositions[] = {
    {"open-game", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1"},
    {"queens-gambit", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1"},
    {"ruy-lopez", "r2q1rk1/1b2bppp/p2p1n2/1pn1p3/4P3/1BN2N1P/PPPB1PP1/R2QR1K1 b - - 0 1"},
    {"french-attack", "2kr3r/pppq1ppp/2n1b3/3pP3/3Pn3/2PB1N2/P1Q2PPP/R1B2RK1 w - - 0 1"},
    {"rook-ending", "6k1/5ppp/8/3P4/8/8/5PPP/3R2K1 w - - 0 1"},
    {"minor-ending", "8/5pk1/4p1p1/3nP3/2B5/6P1/5PK1/8 w - - 0 1"},
    {"pawn-race", "8/2k5/8/1P6/7p/8/5K2/8 w - - 0 1"},
};

void SetUp(const char* fen) {
    StartNewGame();
    LoadFen(fen);
    RebuildPieceLists();
    CastleFlags = CastleMaskFromRights();
    GameLength = 30;
    RefreshPieceCount();
}

void BM_PostEvalSpaceEval(benchmark::State& state) {
    const BenchPosition& position = kPositions[state.range(0)];
    SetUp(position.fen);
    for (auto _ : state) {
        int score = PostEval(SideToMove, CastleFlags, -999999, 999999);
        SpaceEval(CastleFlags);
        benchmark::DoNotOptimize(score);
        benchmark::DoNotOptimize(WhiteSpaceValue);
        benchmark::DoNotOptimize(BlackSpaceValue);
    }
    state.SetLabel(position.name);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostEvalSpaceEval)->DenseRange(0, std::size(kPositions) - 1);

// PostEval alone, for the share of the structural half.
void BM_PostEval(benchmark::State& state) {
    const BenchPosition& position = kPositions[state.range(0)];
    SetUp(position.fen);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PostEval(SideToMove, CastleFlags, -999999, 999999));
    }
    state.SetLabel(position.name);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostEval)->DenseRange(0, std::size(kPositions) - 1);

}  // namespace

BENCHMARK_MAIN();
