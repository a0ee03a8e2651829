// The attack test: is a square attacked by the other colour?
#pragma once

namespace velmorant {

// 1 if a piece of the colour opposing `colour` attacks the square (colour 1
// asks about White's attackers, any other value about Black's), else 0.
int SquareAttacked(int square, int colour);

// Whether the king of a colour stands in check.
int InCheck(int colour);

// Whether the king of a colour stands attacked after one of its other pieces
// left `from`, in a move made while the king was not in check (and not an en
// passant capture, which empties a second square). Such a move can only open
// the line from the king through `from`, so that line alone is looked at:
// about 33 instructions a call against 98 for SquareAttacked.
int DiscoveredAttack(int colour, int from);

}  // namespace velmorant
