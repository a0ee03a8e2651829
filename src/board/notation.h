// Squares and moves as text: "e4", "e2e4", and the letter of a promotion.
#pragma once

#include <string>

namespace velmorant {

// A square's file letter and rank digit: e4.
std::string SquareText(int square);

// A move's two squares: e2e4.
std::string MoveText(int from, int to);

// The letter of the piece a move kind promotes to (n, b, r or q), 0 when the
// kind is no promotion.
char PromotionLetter(int kind);

}  // namespace velmorant
