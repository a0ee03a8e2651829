// Position files and EPD test suites: setting up the first position of a
// file, running the engine over every "bm" line of a suite and judging its
// moves, and the short algebraic text of the engine's last move.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace velmorant {

// ---------------------------------------------------------------------------
// Position files
// ---------------------------------------------------------------------------

// Longest line the position-file and test-suite readers take as a position:
// room for any position with long comments and operations. A longer line is
// read to its end, dropped and reported.
constexpr size_t kPositionLineLength = 4096;

// Opens a position file or a test suite named by "lpf", "-lpf" or "-ts".
// Only a regular file is opened: a pipe could hold the engine up for ever and
// a device such as /dev/zero never ends. Otherwise prints
// "ERROR: opening file <name>" (with ": not a regular file" when that is the
// reason) and returns null.
std::FILE* OpenPositionFile(const char* name);

// Sets up the position of the first line of an open file (placement, side to
// move and castling field, as LoadFen reads them) and prints the side and
// the castling rights it read. An empty file, a line longer than
// kPositionLineLength or a position that cannot be played is reported and
// leaves the game's position as it was (false is returned). The caller
// prints the board.
bool LoadPositionFile(std::FILE* file);

// ---------------------------------------------------------------------------
// Test suites
// ---------------------------------------------------------------------------

// Searches every position of an open EPD file, compares the engine's move
// with the line's "bm" moves and prints the totals (lines that cannot be
// played or are longer than kPositionLineLength are numbered, reported and
// not judged); ends the game cycle and the program (GameInProgress and
// PlayAgain 0). The caller closes the file.
void RunTestSuite(std::FILE* file);

// The moves of a line's "bm" operation: the text after "bm " up to its ";"
// (or the end of the line), blanks trimmed. Empty when the line has none.
std::string BestMoveText(const std::string& line);

// The engine's move matches when its text stands anywhere in the best-move
// text, so one "bm" may list several moves and check marks do not matter.
bool MatchesBestMove(const std::string& moveText, const std::string& bestMoves);

// ---------------------------------------------------------------------------
// Move text
// ---------------------------------------------------------------------------

// Short algebraic text of a move that put piece on square: the piece letter
// (none for a pawn), "x" for a capture, then the square, as in Nxe5 or d4.
std::string ShortMoveText(int piece, int square, bool captured);

// Short text of the move the engine just played, read from LastMoveTo, the
// piece now there and LastMoveCaptured. Castling reads as a king move (Kg1),
// a promotion as its new piece (Qe8). Empty when no move was played.
std::string MoveToText();

}  // namespace velmorant
