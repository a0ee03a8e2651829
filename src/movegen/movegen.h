// The two move generators. Both write one row of MoveStack from entry 0 on,
// piece by piece in piece-list slot order, each move with a first ordering
// score, and return the number of entries written. Neither reads SideToMove
// nor changes anything but that row.
//
// Floor: movegen, above the board. It owns the two generators; it uses the
// board alone.
#pragma once

namespace velmorant {

// Every pseudo-legal move of a colour (0 White, any other value Black) into
// row ply: piece moves, pawn steps and captures with promotions (queen, rook,
// bishop, knight), en passant after a recorded double step, and castling for
// the bits of castleFlags (1 WK, 2 WQ, 4 BK, 8 BQ) whose squares are empty
// and whose king path is not attacked. Moves may leave the mover's king in
// check; the search rejects those after making them.
// Reads Board, the colour's piece list, GameRecord/GameLength and the move
// tables; scores a capture by the victim's value, a promotion by the new
// piece's value (plus the victim's), en passant 1000, everything else 0.
int GenerateMoves(int colour, int castleFlags, int ply);

// Captures and promotions only, for the quiescence search: no quiet move, no
// castling, no en passant. A capture scores the victim's value less the
// capturing piece's (nothing subtracted for a pawn), a promotion the new
// piece's value plus any victim's, so cheap attackers of dear pieces come
// first. Finds the targets in the board's bit sets of the men.
int GenerateCaptures(int colour, int ply);

}  // namespace velmorant
