// Opening lines in coordinate notation, played from the starting position
// as a game: every move checked against the move generator and the king's
// safety. The book tool builds the book from them; the tests use them to
// show that every book position is reachable.
#pragma once

#include <string>
#include <vector>

namespace velmorant {

// One line of the list: its line number in the text and its moves.
struct OpeningLine {
    int lineNumber;
    std::vector<std::string> moves;
};

// A position the lines reach, with the moves of the first line that reaches it.
struct OpeningPosition {
    std::string fen;  // placement, side to move, castling, en passant square
    std::vector<std::string> moves;
};

// Reads a list of lines: moves separated by blanks, one line per text line;
// '#' starts a comment, and lines without moves are passed over.
std::vector<OpeningLine> ParseOpeningLines(const std::string& text);

// Sets up the starting position as a new game: White to move, all rights,
// an empty game record.
void StartOpeningLine();

// Generates the moves of the side to move into MoveStack row 0 and returns
// the index of the one written in text ("e2e4", "e7e8q"), or -1 if no move
// of the generator matches it.
int FindRootMove(const std::string& text);

// Plays root move i for the side to move as a game move and hands the move
// to the other side. False, with the move left on the board, when it leaves
// the mover's king in check.
bool PlayRootMove(int i);

// The position as FEN fields: placement, side to move, castling rights and
// the en passant square after a double step that a pawn could take.
std::string PositionFen();

// Plays every line and lists the distinct positions reached after the
// starting position, in the order they first appear. Returns "" or what is
// wrong, naming the line and the move.
std::string CollectOpeningPositions(const std::string& text,
                                    std::vector<OpeningPosition>& positions);

}  // namespace velmorant
