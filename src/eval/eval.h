// Static evaluation. (Filled in by the evaluation work; initialisation
// already calls the piece-square build and the pawn-hash clear.)
#pragma once

namespace velmorant {

extern int PawnAttempts;  // pawn-hash probes
extern int PawnMisses;    // pawn-hash probes that missed

// Placement values of knights, bishops, rooks and queens per piece code and
// square, computed at initialisation.
extern int PieceSquareTable[12][64];

// Computes PieceSquareTable; leaves the board empty.
void BuildPieceSquareTable();

// Empties both pawn-hash tables.
void ClearPawnHash();

}  // namespace velmorant
