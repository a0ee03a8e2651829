// The evaluation report printed after each move of a game at the console.
#pragma once

namespace velmorant {

// Prints the material of both sides, the positional sums the last search
// left, and the structural score of the current position.
void EvalReport();

}  // namespace velmorant
