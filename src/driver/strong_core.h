// The strong engine core as the driver keeps it: which core plays, and the
// strong core's table and search, which live for the whole run.
#pragma once

#include <string>

#include "strong/search.h"
#include "strong/tt.h"

namespace velmorant {

// The cores a GUI or the command line may choose; the classical one plays
// unless told otherwise.
enum class Core { kClassical, kStrong };
extern Core SearchCore;

// The names the "Search" option gives the cores, and the core of a name
// (without regard to case); false for a name that is neither.
const char* CoreName(Core core);
bool CoreFromName(const std::string& name, Core& core);

// The strong core's table, made on first use at the size last asked for, and
// its search over that table.
strong::TranspositionTable& StrongTable();
strong::Search& StrongSearch();

// Sizes the strong core's table as "Hash" sizes the classical one: at once
// when it exists, else when it is first made. False (the table kept) when
// the memory cannot be had.
bool ResizeStrongTable(int megabytes);

// A new game: the strong core's table and its move-ordering history are
// emptied, when it has them.
void ClearStrongCore();

// The engine's move for side (the side to move of the classical board) in
// the game loop of the console and xboard, by the core chosen. The strong
// core does what Think does: the book's move, else the search's, played on
// the board and reported through the same records, the game score returned
// in the classical scale; the end of the game when there is no move.
int ChooseMove(int side);

// The strong core's root for the position on the classical board: the game
// replayed from its start (as "position" or the moves entered set it up),
// so that a repetition of any of its positions counts; failing that (a game
// longer than its notes, a side to move named apart from the moves), the
// position on the board alone, read as the classical board read it. False
// when even that is no position the strong core takes (the side not to
// move in check).
bool StrongRootFromGame(strong::Position& root);

// The opening book's move for the side to move of the classical board, as
// coordinate text; empty when the book has none. The position is left as it
// was.
std::string BookMoveText(int side);

}  // namespace velmorant
