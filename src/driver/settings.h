// The driver's own settings: the protocol spoken, whose turn it is, the
// input-side switches, and opening the logs. What the floors below read (the
// search's limits and clock, the logs and run switches, the game's counters)
// is declared on those floors and included here for the driver's use.
#pragma once

#include <cstdio>

#include "board/board.h"
#include "board/run.h"
#include "search/limits.h"

namespace velmorant {

// Modes of the run.
extern int XboardMode;    // driven by xboard: no prompts, echo or boards
extern int UciMode;       // driven by a UCI GUI: info lines and bestmove only
extern int WaitForInput;  // 1 = the opponent moves next, 0 = the engine
extern int PlayAgain;     // start another game cycle when this one ends

// Input-side settings.
extern int ForceMode;        // moves are entered without the engine replying
extern int PostMode;         // print thinking lines
extern int AnalyzeMode;      // xboard analysis mode
extern int ProtocolVersion;  // the version an xboard GUI gave with "protover"; 0 before it
extern int PositionRefused;  // "setboard" refused its position: nothing is played or analysed
                             // until a game starts from a position again
extern int PonderMode;
extern int MoveTimeHundredths;  // "st" with a fraction of a second, cs; 0 = none       // think on
                                // the opponent's time ("hard"; "easy" clears it)
extern int EngineRating;        // from "rating"; informational
extern int OpponentRating;

// Whether the GUI speaks version 2 or later of the xboard protocol: it has
// said so with "protover", and hears moves as "move e2e4", mates as
// 100000 + N and lines of moves separated by blanks.
inline bool XboardVersion2() {
    return XboardMode && ProtocolVersion >= 2;
}

// Opens a log in the working directory for writing from empty. Only a plain
// file of that one name is written: a symbolic link is not followed, a file
// that has other names (hard links) is not emptied, and a pipe, a device or
// a directory is refused. Null, with one line on standard error, when the
// log cannot be written (a read-only directory, say); the engine then plays
// on without it. With `heldElsewhere`, the log is locked (an advisory lock,
// held while it stays open) before it is emptied; when another process holds
// that lock already, the log is left alone, null is returned without a word
// and *heldElsewhere is set.
std::FILE* OpenLogFile(const char* name, bool* heldElsewhere = nullptr);

// Opens the two logs, depth.log and trace.log, into DepthLog and TraceLog. A
// second engine started in the working directory of a running one (a GUI's
// tournament of the engine against itself) finds depth.log locked: it writes
// depth.PID.log and trace.PID.log instead, with its process id, and says so
// once on standard error, so that neither empties the other's logs.
void OpenLogs();

}  // namespace velmorant
