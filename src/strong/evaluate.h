// The strong core's evaluation: a function of the position alone. It reads
// the board and the weights of params.h, sums middlegame and endgame pairs
// and blends them by the game phase. No search window, ply or game history
// enters the score, so a table entry or a tuning sample means the same
// wherever it came from.
#pragma once

#include "strong/position.h"

namespace velmorant::strong {

// The position's score in centipawns from the side to move's point of view.
int Evaluate(const Position& pos);

}  // namespace velmorant::strong
