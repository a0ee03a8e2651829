// The piece-square table: for every piece and square, half the
// centre-weighted space a lone piece of that kind controls from there.
#pragma once

namespace velmorant {

// Placement value per piece code and square, built at initialisation;
// SpaceEval reads the knight, bishop, rook and queen entries.
extern int PieceSquareTable[12][64];

// Builds PieceSquareTable by evaluating each piece alone on each square.
// Uses the board as scratch space and leaves it empty, with slot 0 of the
// white list on h8 and every other slot unused.
void BuildPieceSquareTable();

// The reduced positional evaluation behind the table: placement and
// centre-weighted mobility of the listed pieces into WhiteSpaceValue and
// BlackSpaceValue.
void SimpleSpaceEval();

}  // namespace velmorant
