// Move ordering: the killer and history tables the search learns from its
// cutoffs, the bonuses they give to a node's moves, and the lazy selection of
// the best-scored remaining move.
#pragma once

#include "board/board.h"

namespace velmorant {

// Three killer moves per ply (killer 1 newest), each a from/to pair. One row
// per move-stack row, so every ply the search can reach has its own killers.
struct KillerMoveTable {
    int from1[kMaxPly];
    int to1[kMaxPly];
    int from2[kMaxPly];
    int to2[kMaxPly];
    int from3[kMaxPly];
    int to3[kMaxPly];
};
extern KillerMoveTable KillerMoves;  // written by RecordCutoff, cleared per move

// Cutoff counters per [side][from][to]; only ever raised during one move's
// search. Written by RecordCutoff and the search's best-move bonus.
extern int History[2][64][64];

// Ordering bonus of a move equal to killer 1, 2 or 3 of its ply.
constexpr int kKiller1Bonus = 1200;
constexpr int kKiller2Bonus = 700;
constexpr int kKiller3Bonus = 500;

// Empties KillerMoves and History; the search does this before each move.
void ClearOrderingTables();

// Brings the highest-scored of entries i .. n-1 of row ply to place i (the
// earliest wins ties), swapping kind, from, to and score.
void PickNextMove(int i, int n, int ply);

// PickNextMove in two halves, for a caller that wants to know the next move
// before it is due: the place of the highest-scored of entries i .. n-1
// (the earliest wins ties; i itself when i >= n), and the swap that brings
// entry best to place i.
int BestRemaining(int i, int n, int ply);
void BringToPlace(int i, int best, int ply);

// Adds to the score of each of entries 0 .. n-1 of row ply its counter
// History[side][from][to], and 1200 when it is killer 1 of the ply, else 700
// for killer 2, else 500 for killer 3.
void AddKillerAndHistoryScores(int side, int ply, int n);

// Learns from a move that scored at least beta at a node of side at ply with
// d whole plies of depth left: it becomes killer 1 (the older killers shift
// down) unless it already is, and its history counter grows by d * d / 4.
void RecordCutoff(int side, int ply, int from, int to, int d);

}  // namespace velmorant
