// Entering a move from outside: reading its text, finding it among the legal
// moves, playing it as a game move and recording it, and the repetition test
// of the game's keys.
#pragma once

#include <string>
#include <vector>

#include "search/report.h"

namespace velmorant {

// Reads the two squares and the promotion letter of a move token such as
// e2e4 or e7e8q. Returns false unless it names two squares of the board.
bool ParseMove(const std::string& token, int& from, int& to, char& promotion);

// Finds a move among the legal moves of a side (uses move-stack row 0).
// Returns its kind (0, a promotion piece or en passant); a promotion without
// a letter is to a queen. Returns kNotLegal when the move is not legal.
constexpr int kNotLegal = -1000;
int LegalMoveKind(int side, int from, int to, char promotion);

// Plays a legal move entered for a side: the fifty-move count, the
// castling rights given up by leaving a king's or rook's home square, and the
// move itself with PlayMove. SideToMove is left as it was.
void PlayEnteredMove(int side, int from, int to, int kind);

// Enters a move just played by a side into GameRecord, HashHistory and the
// game's move list, and advances GameLength.
void RecordGameMove(int side, int from, int to);

// Whether a side has a legal move in the current position, and how many it
// has (both use move-stack row 0).
bool HasLegalMove(int side);
int LegalMoveCount(int side);

// The longest beginning of a line of moves from the current position, side
// to move first, in which every move is legal in turn; it ends where the
// first stale or impossible move would stand. The position, the game record
// and the move stack are left as they were, so it may be asked between two
// iterations of a search.
SearchLine PlayableLine(const SearchLine& line, int side);

// The same for a line in coordinate notation (e2e4, e7e8q, e1g1): its moves
// in the move stack's form, as far as each is legal in turn.
SearchLine LineFromText(const std::vector<std::string>& moves, int side);

// Whether the position just entered in HashHistory at `entry` has occurred
// twice before with the same side to move.
bool ThirdRepetition(int entry);

}  // namespace velmorant
