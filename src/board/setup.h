// Putting a position on the board from FEN text, and rebuilding the piece
// lists from the board.
#pragma once

#include <string>

namespace velmorant {

// Sets up the placement, side to move and castling rights of a FEN text
// (the en passant field and the rest are not read). Trusts its text: the
// engine's own positions come through here. Returns the side to move.
int LoadFen(const char* text);

// Puts the piece of a FEN letter on a square and into its colour's list.
void PlacePiece(char letter, int square);

// Lists White's pieces from h8 down and Black's from a1 up, kings in slot 15,
// and refills the bit sets of the men from the board.
void RebuildPieceLists();

// Checks position text that comes from outside (GUI, files) before it
// reaches the board. Returns an empty string when the text is a sound
// position, or the reason it is refused.
std::string CheckFen(const char* text);

// Validates with CheckFen and, when the text is sound, sets it up exactly as
// LoadFen does, dropping castling letters whose king and rook are not at
// home. On refusal the position is untouched and the reason is returned.
std::string LoadFenChecked(const char* text);

// The first four fields of a FEN text: the placement of a board (piece codes
// by square), the side to move, the castling letters ("" for none) and the
// en passant square (-1 for none). The one writer of position text.
std::string FenText(const int* board, int side, const std::string& castling, int enPassant);

// The castling letters (KQkq) of the game's rights.
std::string CastlingLetters();

// The fields of a FEN text after the castling rights, which a game set up
// from it carries on with.
struct FenCounters {
    int enPassant = -1;  // square a pawn just passed over by its double step, -1 for none
    int halfMoves = 0;   // half-moves since the last capture or pawn move
};

// LoadFenChecked that also reads the en passant square (kept only where the
// placement shows that double step) and the half-move clock.
std::string LoadFenChecked(const char* text, FenCounters& counters);

}  // namespace velmorant
