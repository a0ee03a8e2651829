// The opening book: a text file of positions with values, read once at
// start-up into a search tree over the positions' key pairs, and the probe
// that picks a root move leading to the book position of lowest value.
//
// Floor: book, above eval. It owns the book's tables, loading and probing;
// it uses the board and the move generators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmorant {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

constexpr int kBookSize = 800000;     // book lines the tables hold
constexpr int kBookLineLength = 199;  // longest line the reader accepts

// The most bytes of a book file that are read: every line the tables hold at
// its longest, ended by a carriage return and a newline. A file that goes on
// past it (one still growing, or a vast hole of NULs) is read no further.
constexpr long long kBookMaxBytes = static_cast<long long>(kBookSize) * (kBookLineLength + 2);

// The result of a probe that found no move, and of one made after the book
// has been given up for this game.
constexpr int kBookNoMove = -100;
constexpr int kBookGivenUp = -1;

// ---------------------------------------------------------------------------
// The book and its tree
// ---------------------------------------------------------------------------

// A node of the book tree; it stands for the key pair of one book line.
struct BookNode {
    int index;        // the line this node stands for
    BookNode* left;   // smaller key pairs
    BookNode* right;  // larger key pairs
};

// Per line: key 1 low half, key 1 high half, key 2 low half, key 2 high half.
extern std::uint32_t BookKeys[kBookSize][4];
extern int BookValues[kBookSize];  // per line: the value read from it
extern int BookCount;              // lines read into the tables
extern BookNode* BookRoot;         // root of the tree over BookKeys
extern int BookSkippedLines;       // malformed lines the last load passed over
extern std::string BookPath;       // the file the tables were last read from

// ---------------------------------------------------------------------------
// The probe's state
// ---------------------------------------------------------------------------

extern int BookMisses;     // book probes in a row that found no move this game
extern int CapturedPiece;  // piece the last MakeMove2 took, EMPTY if none
extern int CapturedSlot;   // that piece's slot in its colour's list

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

// The directories the book is looked for in, in order: the working
// directory (given as ""), the directory of the executable, the data
// directory of the prefix it is installed under (<dir>/../share/velmorant),
// and the data directory the build was configured with. A directory reached
// twice is named once.
std::vector<std::string> BookPlaces();

// The files the book is looked for in, in order: "opening.epd", then
// "Opening.epd", in each of the BookPlaces.
std::vector<std::string> BookCandidatePaths();

// Reads the book from the first of the paths that opens. False if none does.
// The hash codes must be filled already.
bool LoadBookFrom(const std::vector<std::string>& paths);

// Reads one book file into the tables and builds the tree, skipping lines
// that hold no book position and reading no further than kBookMaxBytes.
// False if the file does not open or is not a regular file (a pipe, a
// device, a directory: refused with a word on standard error); the tables
// are then untouched.
bool LoadBookFile(const std::string& path);

// The value of a book line: the number after the first 'e' that follows the
// first ';'. False when the line has no ';' or no 'e' after it.
bool BookLineValue(const char* line, int& value);

// Builds the tree over lines 0 to count - 1, keeping the first line of each
// key pair. The tree is not balanced: its shape follows the file.
void BuildBookTree(int count);

// The line whose key pair equals the given one, or -1. The descent stops at
// the first node that matches either key alone.
int BookTreeFind(std::uint64_t key1, std::uint64_t key2);

// ---------------------------------------------------------------------------
// Probing
// ---------------------------------------------------------------------------

// Chooses a move of the first moveCount entries of MoveStack row 0 for the
// side to move: the one leading to the book position of lowest value (the
// earliest on a tie). Returns its index, kBookGivenUp once three probes of
// this game have failed, or kBookNoMove. Leaves the position as it found it.
int BookProbe(int side, int moveCount);

// The book line of the position that root move i of MoveStack row 0 leads
// to, or -1. Plays the move with MakeMove2 for the lookup and takes it back.
int BookLineAfterRootMove(int side, int i);

// Moves the piece on from to to, capturing whatever stands there; the bit
// sets of the men and SquareSlot follow.
void MakeMove2(int from, int to);

// Moves the piece on at back to back and puts back what the last MakeMove2
// captured on at, with the bit sets and SquareSlot.
void UnMakeMove2(int at, int back);

}  // namespace velmorant
