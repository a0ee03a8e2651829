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

// The book's move among the first `count` moves of the root list (move-stack
// row 0), played with PlayMove and reported as a book move; false, with
// nothing played, when the book has none.
bool PlayFromBook(int side, int count);

// A side to move without a legal move: the game is over, checkmate or
// stalemate is reported (bestIndex besti), and the game score returned,
// -999999 or 0.
int NoMoveToPlay(int side, int besti);

// Plays the move a search chose for side, reports it with the root index and
// the depth searched, and records the new position's keys in HashHistory.
// Returns the game score: `score`, or 0 when the move completes a hundred
// quiet half-moves without mating.
int PlayChosenMove(int side, int from, int to, int kind, int besti, int depth, int score);

// The search of a move starts now: the clock read into StartTime, the budget
// unspent and the node counters at zero.
void StartSearchClock();

}  // namespace velmorant
