// The search entry: iterative deepening over the root search, reporting each
// iteration, and playing and reporting the engine's move.
#pragma once

#include "board/board.h"

namespace velmorant {

// The root moves a search may choose from, as the move stack writes them;
// with none listed, every legal move. The driver sets it before Think and
// empties it after; moves that are not in the root list are passed over.
struct RootMoveList {
    int count = 0;
    int from[kMaxMovesPerPly];
    int to[kMaxMovesPerPly];
    int kind[kMaxMovesPerPly];
};
extern RootMoveList SearchMoves;

// Chooses the move for side (the side to move), from the book or by search,
// plays it with PlayMove, reports it (search/report.h) and records the new position's keys in
// HashHistory. Returns the game score: the final best score, 0 after a book
// move, -999999 when side is mated, 0 when stalemated or when the move
// reaches the fifty-move limit.
int Think(int side);

// The search of a move starts now: the clock read into StartTime, the budget
// unspent and the node counters at zero.
void StartSearchClock();

}  // namespace velmorant
