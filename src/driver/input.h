// The opponent's side of the game: reading tokens from standard input, the
// command table, and entering moves.
#pragma once

#include <cstddef>
#include <string>

namespace velmorant {

// Codes of DoCommand: the token is a move; a command that ends the turn;
// quit; a command done, read the next token.
constexpr int kCommandMove = 0;
constexpr int kCommandEndsTurn = 2;
constexpr int kCommandQuit = 3;
constexpr int kCommandNext = 4;

// Codes of GetInput beyond those passed on from DoCommand.
constexpr int kInputMove = 0;
constexpr int kInputRepetition = 6;
constexpr int kInputFiftyMoves = 7;

// Reads tokens and commands until a move is played or a command ends the
// turn; returns one of the codes above.
int GetInput();

// Carries out one token; commands may read further input themselves.
int DoCommand(const std::string& token);

// Reading standard input. ReadToken returns false at the end of input.
bool ReadToken(std::string& token);
bool ReadNumber(long long& value);
std::string ReadRestOfLine();

// The longest line ReadLine takes: far above the "position" line of the
// longest game the fifty-move rule allows (some 12 000 half-moves of five
// characters). A longer line is refused whole, never cut.
constexpr size_t kMaxLineLength = 256 * 1024;

// What ReadLine found: a line, a line refused as longer than kMaxLineLength
// (consumed up to its newline, `line` left empty), or the end of input.
enum class LineRead { kLine, kTooLong, kEnd };

// Reads one line of input, without its newline or carriage returns.
LineRead ReadLine(std::string& line);

// Whether ReadLine can take something without waiting: a whole line, a line
// longer than kMaxLineLength, or the end of input. Never blocks.
bool InputLineWaiting();

// Whether the next token waiting on standard input is `word`; reads (and
// blocks) as far as needed to tell, but consumes nothing but blanks.
bool NextTokenIs(const char* word);

// Clamps a number read from outside into a range.
int ClampToInt(long long value, int low, int high);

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

// Whether a side has a legal move in the current position (uses move-stack
// row 0).
bool HasLegalMove(int side);

}  // namespace velmorant
