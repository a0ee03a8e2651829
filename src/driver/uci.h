// The UCI protocol, spoken for the rest of the run when the first token read
// is "uci". It drives the same search as the game loop.
#pragma once

#include "search/report.h"

namespace velmorant {

// Answers the "uci" handshake and serves UCI commands until "quit" or the
// end of input.
void RunUci();

// Called at the search's clock checks while UCI is spoken: reads any line
// waiting on standard input without blocking, stops the search on "stop" or
// "quit" (and on the node limit of "go nodes"), answers "isready". Returns
// true when the search must stop.
bool UciSearchInterrupted();

// Prints an iteration's "info" line (unless the thinking lines are off).
void UciIteration(const IterationReport& report);

// Prints the root move being searched, once the search has run a second.
void UciRootMove(const RootMoveReport& report);

// Takes note of the move the search chose, for "bestmove".
void UciMove(const MoveReport& report);

}  // namespace velmorant
