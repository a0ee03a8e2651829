// The attack test: is a square attacked by the other colour?
#pragma once

namespace velmorant {

// 1 if a piece of the colour opposing `colour` attacks the square (colour 1
// asks about White's attackers, any other value about Black's), else 0.
int SquareAttacked(int square, int colour);

// Whether the king of a colour stands in check.
int InCheck(int colour);

}  // namespace velmorant
