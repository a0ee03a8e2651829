// Moving pieces on the board: the primitive move, and a full game move.
#pragma once

namespace velmorant {

// Moves the piece on from to to; a piece standing on to is captured and its
// slot marked -1. The bit sets and SquareSlot follow; nothing else changes.
void MovePiece(int from, int to);

// The piece the last PlayMove took (the pawn of an en passant capture), or
// -1 when it took nothing; the driver enters it in the game record.
extern int LastMoveVictim;

// Plays a move of the game for SideToMove, with the rook of a castling, the
// pawn taken en passant, the promoted piece and the loss of castling rights.
void PlayMove(int from, int to, int kind);

}  // namespace velmorant
