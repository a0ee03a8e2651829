// Engine settings, clocks and the input-side switches that every subsystem
// reads. The driver owns them; the search and evaluation read them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/board.h"

namespace velmorant {

// Bounds on what outside input may set, so that no product of the clock
// arithmetic overflows.
constexpr int kMaxSearchTime = 100000;  // seconds per move ("st", "-st")
constexpr int kMaxGameTime = 1000000;   // seconds per game ("-tc")
constexpr int kMaxClock = 100000000;    // centiseconds on a clock ("time")

// Search depth and time.
constexpr int kDefaultMaxDepth = 26;  // MAXDEPTH of a new game cycle
extern int MAXDEPTH;                  // deepest iteration the search may start (plies)
extern int FixedDepth;                // 0 = timed searches, else search to this depth
extern int SearchTime;                // fixed seconds per move, 0 = none
extern int GameTime;                  // seconds for the whole game
extern int TimePerMove;               // budget of the current move (cs)
extern int TimeLeft;                  // time left on the engine's clock (cs)
extern int StartTime;                 // clock reading at the start of the move (cs)
extern int MoveTime;                  // time the engine's last move took (cs)
extern int TimeCheckInterval;         // nodes between two clock reads
extern int TimeCheckNodes;            // nodes since the last clock read
extern int TimeUp;                    // the move's budget is spent
extern int ElapsedTime;               // cs since StartTime at the last clock read
extern int MovesPerControl;           // moves per time control, 0 = not set
extern int TimeIncrement;             // added to each move's share of the clock

// Modes of the run.
extern int XboardMode;      // driven by xboard: no prompts, echo or boards
extern int UciMode;         // driven by a UCI GUI: info lines and bestmove only
extern int BenchMode;       // benchmark suite to run (0 = none)
extern int WaitForInput;    // 1 = the opponent moves next, 0 = the engine
extern int GameInProgress;  // the game loop runs while nonzero
extern int PlayAgain;       // start another game cycle when this one ends
extern int TraceFlag;       // write the search trace to TraceLog

// Input-side settings.
extern int ForceMode;     // moves are entered without the engine replying
extern int PostMode;      // print thinking lines
extern int AnalyzeMode;   // xboard analysis mode
extern int BookEnabled;   // consult the opening book
extern int FullRand;      // never use the book
extern int EngineRating;  // from "rating"; informational
extern int OpponentRating;
extern int FiftyMoveCount;  // half-moves since the last capture or pawn move

// Keys of the position after each half-move of the game: entry k holds the
// position after GameRecord entry k - 1. One more entry than GameRecord.
extern std::uint64_t HashHistory[2][kGameRecordSize + 1];

extern std::FILE* DepthLog;  // "depth.log"
extern std::FILE* TraceLog;  // "trace.log"

// Opens a log in the working directory for writing from empty. Only a plain
// file of that one name is written: a symbolic link is not followed, a file
// that has other names (hard links) is not emptied, and a pipe, a device or
// a directory is refused. Null, with one line on standard error, when the
// log cannot be written (a read-only directory, say); the engine then plays
// on without it.
std::FILE* OpenLogFile(const char* name);

// The centisecond clock: a monotonic millisecond counter divided by 10.
int GetCentiseconds();

// Counts knights, bishops, rooks and queens (the "pieces") and pawns of each
// colour from the piece lists; returns the pieces of both sides together.
int PieceCensus(int& wPieces, int& bPieces, int& wPawns, int& bPawns, int& bBishops, int& bKnights,
                int& bRooks, int& bQueens, int& wBishops, int& wKnights, int& wRooks, int& wQueens);

}  // namespace velmorant
