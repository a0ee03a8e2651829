// The built-in benchmark suites: fixed positions searched with the settings
// in force, each board and score printed, then the time, node counts,
// transposition-table hits and pawn-hash figures of the whole suite.
#pragma once

namespace velmorant {

// BenchMode of the benchmark for testing frameworks: suite 1 at a fixed
// depth, printing only its totals.
constexpr int kSignatureBench = 6;
constexpr int kSignatureDepth = 7;

// Suite 1 searched to depth 7 with the book off and nothing printed but two
// lines, in the form testing frameworks read: "Nodes searched: N" (interior
// and quiescence nodes together) and "Nodes/second: N". Each position is
// searched as at the start of a game, so the figure is the same whatever game
// came before. The board is left holding the last position of the suite; the
// search settings, the game's length and its fifty-move count are restored.
void SignatureBench();

// Six middlegame and endgame positions; the suite behind "-bench" and the
// "bench" command. Clears the tables once at the start and the trace flag.
void Benchmark1();

// King and rook against king.
void Benchmark2();

// Four pawn endings, each searched with empty tables.
void Benchmark3();

// King and pawn against king.
void Benchmark4();

// King and two pawns against king.
void Benchmark5();

// Percentage of pawn-hash probes that missed since the suite began; 0 when
// nothing was probed.
double PawnMissRate();

}  // namespace velmorant
