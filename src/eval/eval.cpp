#include "eval/eval.h"

namespace velmorant {

int PawnAttempts;
int PawnMisses;
int PieceSquareTable[12][64];

// Not built yet: the evaluation work fills in the table computation.
void BuildPieceSquareTable() {}

// Not built yet: there is no pawn hash until the evaluation lands.
void ClearPawnHash() {}

}  // namespace velmorant
