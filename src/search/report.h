// What the search tells the world, and the one question it asks of it.
//
// The search never prints. At the end of each iteration, before each root
// move and once its move is chosen it hands a plain record to
// ReportIteration, ReportRootMove or ReportMove, and at
// every clock check it asks SearchInterrupted whether to stop. The three are
// declared here, on the search's floor, and defined by the driver, which
// formats the record for the console, xboard or a UCI GUI and reads the GUI's
// input. A declaration resolved at link time keeps the search free of every
// protocol without a callback to register or an object to pass down: the
// thinking lines still go out while the search runs, and the hot path pays
// for one call per iteration, per root move and per clock check, nothing per
// node.
#pragma once

#include "board/board.h"

namespace velmorant {

// The best line from the root, as the search left it: moves of the move
// stack's form (kind 0, a promotion piece or en passant). The tail may hold
// moves an earlier line left behind; readers that must show only playable
// moves replay it.
struct SearchLine {
    static constexpr int kMaxLength = kMaxPly + 1;
    int length = 0;
    int from[kMaxLength];
    int to[kMaxLength];
    int kind[kMaxLength];
};

// One finished iteration (or the search's last word on an unfinished one).
struct IterationReport {
    int depth;          // plies searched
    int selDepth;       // deepest ply a node of the iteration reached, quiescence included
    int hashFull;       // thousandths of the transposition table in use
    int score;          // for the side to move, thousandths of a pawn
    int elapsed;        // centiseconds since the move's search started, read now
    int lastClockRead;  // centiseconds at the search's last clock check
    long long nodes;    // interior and quiescence nodes
    int side;           // side to move at the root
    SearchLine line;    // the principal variation
};

// How Think ended the move.
enum class MoveOutcome {
    kSearched,    // a move found by search was played
    kBook,        // a book move was played
    kMated,       // no legal move, the king in check
    kStalemated,  // no legal move otherwise
};

// The move Think chose and played, with its figures.
struct MoveReport {
    MoveOutcome outcome;
    int side;            // side that moved (or could not)
    int from, to, kind;  // the move played
    int moveNumber;      // full-move number of the move
    int bestIndex;       // root-list index the last iteration chose
    int rootMoves;       // moves in the root list (the branching factor)
    bool fiftyMoveDraw;  // the move completed a hundred quiet half-moves
};

// A root move the search is about to search, once it is known to be legal.
struct RootMoveReport {
    int depth;           // plies of the iteration
    int side;            // side to move at the root
    int from, to, kind;  // the move
    int number;          // 1 for the iteration's first legal move, 2 for the next...
};

// Defined by the driver: receive the search's records in order.
void ReportIteration(const IterationReport& report);
void ReportMove(const MoveReport& report);
void ReportRootMove(const RootMoveReport& report);

// Defined by the driver: whether the search must stop now (a GUI said so, or
// a node limit was reached). Asked at every clock check.
bool SearchInterrupted();

}  // namespace velmorant
