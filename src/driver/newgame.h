// Starting a game: the tables and settings every subsystem begins a game
// with. It resets the board, the evaluation, the book, the search and the
// driver, so it lives on the floor that owns them all.
#pragma once

namespace velmorant {

// New game: tables, the built-in starting position with the king in slot 9,
// an empty game record and the default settings. The caller sets KingSlot
// to 9 and SideToMove.
void InitGame();

// Rebuilds the move tables after a game move; sets PlayAgain to 1 and
// BenchMode to 0.
void RefreshTables();

// What happens between two moves of a game, so that every search starts
// alike: the transposition and pawn tables emptied, and PrepareNextSearch.
void ResetForNextMove();

// The resets between two moves that depend on the position: the piece lists
// rebuilt once the game is past its fifteenth half-move, the move tables
// rebuilt (RefreshTables), and the transposition table switched off while
// the census counts more than 14 knights, bishops, rooks and queens.
void PrepareNextSearch();

// The steps every new game shares, whoever starts it (the console's "new"
// and "abort", a new game cycle, UCI's "ucinewgame"): InitGame with the king
// in its starting slot, White to move, no quiet half-moves counted, the game
// running, and its start marked for taking moves back.
void StartNewGame();

}  // namespace velmorant
