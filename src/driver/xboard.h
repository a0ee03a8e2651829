// The xboard GUI's side of a search, once it speaks version 2 of the
// protocol: the input read while the engine thinks ("?" moves at once, "."
// asks for the search's status), analysis, and thinking on the opponent's
// time.
#pragma once

#include "search/report.h"

namespace velmorant {

// Asked at every clock check of a search: reads the input that waits without
// blocking, acts at once on what cannot wait, keeps the rest in order for
// after the search, and says whether the search must stop.
bool XboardSearchInterrupted();

// The iterations and root moves the search reports, for the status line.
void XboardNoteIteration(int depth);
void XboardRootMove(const RootMoveReport& report);

// The most nodes a search for a GUI of version 2 goes between two looks at
// the input: a millisecond or so of search on a quiet machine, and a few
// microseconds each time. (At 20000, a ponder search on a machine busy
// enough to give it 100 000 nodes a second took 0.2 s to hear the move that
// ended it, and xboard charged every such move 0.2 s.)
constexpr int kXboardCheckNodes = 1000;

// The engine's move, reported by the search: false when it must not be
// announced, because it was found on the opponent's time for a reply the
// opponent did not make, or because the GUI took it away (see OwnMoveTurn).
// While the reply is still awaited, waits for it.
bool XboardMoveWanted();

// Analysis: searches the current position, printing thinking lines and
// playing nothing, until input waits to be read or the search ends. Called
// by the opponent's turn before each command while analysing.
void Analyse();

// "." between searches while analysing: the status of the analysis last
// run (nothing outside analysis mode).
void AnalysisStatus();

// Thinking on the opponent's time, at the start of the opponent's turn:
// when pondering is on and the last search expects a reply, plays that reply
// and searches the position after it until the opponent moves. On the
// expected move the search goes on as the engine's move, keeping the time it
// has had, and true is returned with the engine's move played and announced
// (the game score in `score`); a command that then takes the move away leaves
// the reply played and the move not, as OwnMoveTurn. On any other input the
// expected reply is taken back, and false is returned for the turn to read
// the input.
bool PonderTurn(int& score);

// The engine's move on its own time (EngineTurn), the game score in `score`.
// While it thinks, a GUI of version 2 may send a command that leaves the
// move no place: force, result, new, setboard, edit, undo, remove or quit.
// The search then stops at its next clock check, no move goes out, the game
// is put back as it was before the search with the GUI to speak, and false
// is returned; the command waits to be read.
bool OwnMoveTurn(int& score);

// What the running search is for, which the strong core's limits follow:
// analysis (no clock, nothing played), or thinking on the opponent's time
// while the expected reply has not come (true until it comes).
bool XboardAnalysing();
bool XboardPondering();

// The fixed time per move in force for the engine's move, which pondering
// sets aside while it thinks: "st" in whole seconds, or in hundredths.
void XboardMoveTime(int& seconds, int& hundredths);

// When the engine's clock started for its last move: the start of its
// search, or, after pondering, the moment the opponent's expected move came.
long long EngineClockStart();

}  // namespace velmorant
