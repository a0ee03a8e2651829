// The search below Think: one iteration over the root moves, the principal
// alpha-beta search of interior nodes, the capture-only quiescence search,
// and the principal-variation table they fill.
//
// Floor: search, above the book. It owns Think, the searches, the table,
// move ordering, the search's make and unmake, perft, its limits and clock,
// and the records it reports; it uses every floor below and never prints.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "search/report.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

// Scores, from the side to move's point of view; a pawn is 1000.
constexpr int kMateScore = 999999;         // the side to move at ply p is mated: -kMateScore + p/2
constexpr int kMateFound = 999599;         // a root score above this is a forced mate
constexpr int kRepetitionScore = -800;     // the position repeats since the last irreversible move
constexpr int kNoScore = -1000000;         // start of a node's best score, below every real one
constexpr int kNoRootScore = -1000999;     // start of an iteration's best score
constexpr int kPVMoveScore = 1000001;      // ordering score of the previous line's move
constexpr int kMateThreatScore = -999699;  // a null-move result at or below this is a mate threat

// Depth is counted in quarter plies.
constexpr int kOnePly = 4;

// Per-ply tables. The move stack has kMaxPly rows; the quiescence search goes
// up to ten plies past the full-width limit and uses a row at each of its
// plies, so full-width nodes never go beyond kMaxPlyLimit.
constexpr int kMaxPlyLimit = kMaxPly - 10;
// The deepest MAXDEPTH the search honours: iteration MAXDEPTH - 1 sets a
// full-width limit of 2 x (MAXDEPTH - 1) + 2, and the quiescence needs ten more
// rows, so 2 x MAXDEPTH + 12 rows are enough for every iteration.
constexpr int kMaxSearchDepth = (kMaxPly - 12) / 2;
constexpr int kPVColumns = kMaxPly + 1;

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

// The best line found from each ply: row p, column k is the move at ply p + k.
struct PrimaryVariationTable {
    int from[kMaxPly][kPVColumns];
    int to[kMaxPly][kPVColumns];
    int kind[kMaxPly][kPVColumns];  // kind as in the move stack
};
extern PrimaryVariationTable PrimaryVariation;
// Last ply of the line held in each row: row p runs to column PVLastPly[p] - p.
extern int PVLastPly[kMaxPly];

extern long long NodesSearched;    // legal moves made by the root and principal search, less horizon calls
extern long long LeafNodes;        // quiescence calls
extern long long TTHits;           // cutoffs answered by the transposition table
extern long long NodeCountOrigin;  // where each search starts both counters (0 but in tests)
extern int IIDEnabled;     // 1 = internal iterative deepening may run, 2 = not now
extern int FollowPV;       // the search is still on the previous iteration's line
extern int RootMoveCount;  // moves in the root list, MoveStack row 0
extern int LastMoveCaptured;  // the move Think played took a piece
extern int SelDepth;          // deepest ply a node was entered at in this iteration

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// Searches one interior node to depth quarter plies; fail-soft. key1 and key2
// are the node's keys without an en passant code; nullAllowed 1 lets it try a
// null move.
int AlphaBeta(int side, int depth, int ply, int plyLimit, int alpha, int beta, int castleRights,
              std::uint64_t key1, std::uint64_t key2, int nullAllowed);

// Searches captures and promotions on top of a lazy static evaluation until
// the position is quiet or ply reaches plyLimit; fail-soft.
int Quiesce(int side, int ply, int plyLimit, int alpha, int beta, int castleRights);

// One iteration over the root list (MoveStack row 0) at depth quarter plies.
// Raises best, counts legal moves into legalCount, sets legalFound, builds
// row 0 of PrimaryVariation and returns the root index of the best move.
int RootSearch(int initDepth, int& best, int alpha, int beta, int& legalCount, int& legalFound,
               int depth, int side, std::uint64_t key1, std::uint64_t key2);

// Whether side, to move after the move just made, is checkmated: in check
// with no legal reply. The replies are generated into MoveStack row ply,
// which must be free (the row the side's own search would fill next).
bool Checkmated(int side, int ply);
// Puts the root move equal to the previous line's move at column index of
// row 0 first in the ordering and sets FollowPV; returns whether one matched.
int MarkRootPVMove(int index, int count, int ply);

// Writes one move of the search trace to TraceLog: indented four blanks a
// ply, the move, its value and the window.
void TraceMove(int indent, int from, int to, int value, int a, int b);

// A copy of row 0 of PrimaryVariation, the line from the root: the first
// move and the moves after it up to PVLastPly[0].
SearchLine RootLine();

// Whether both sides are down to bare kings, or a king with a single minor
// piece or two knights, after the counts the last PostEval left.
bool InsufficientMaterial();

// Whether the position repeats one since the last irreversible move, from the
// squares of the reversible moves in GameRecord.
bool RepetitionFound();

}  // namespace velmorant
