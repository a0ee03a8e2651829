// The search entry: iterative deepening over the root search, reporting each
// iteration, and playing and reporting the engine's move.
#pragma once

namespace velmorant {

// Chooses the move for side (the side to move), from the book or by search,
// plays it with PlayMove, reports it (search/report.h) and records the new position's keys in
// HashHistory. Returns the game score: the final best score, 0 after a book
// move, -999999 when side is mated, 0 when stalemated or when the move
// reaches the fifty-move limit.
int Think(int side);

}  // namespace velmorant
