// Shared set-up for the evaluation tests: a position from FEN text at a
// given game length, evaluated over the full window as the "eval" command
// does, and the colour-mirrored twin of a FEN.
#pragma once

#include <string>

namespace velmorant::testing {

// What one full evaluation leaves behind.
struct EvalFigures {
    int postEval;        // PostEval for the side to move
    int whiteStructure;  // White's structural total
    int blackStructure;  // Black's structural total
    int whiteSpace;      // WhiteSpaceValue after SpaceEval
    int blackSpace;      // BlackSpaceValue after SpaceEval
};

// Sets up fen (castling mask from its rights), takes the piece census, sets
// GameLength and runs PostEval and SpaceEval over the full window.
EvalFigures EvaluateFen(const std::string& fen, int gameLength);

// The same position with the board turned round and the colours swapped:
// ranks reversed, piece letters and castling letters change case, the other
// side to move.
std::string MirrorFen(const std::string& fen);

}  // namespace velmorant::testing
