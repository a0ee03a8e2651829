// What the engine says in its text protocol, to a person at the console and
// to xboard: thinking lines, its moves, and the ends of games it sees.
#pragma once

#include <string>

#include "search/report.h"

namespace velmorant {

// The line as a thinking line shows it: "   e2e4;e7e5;...\n", a promotion
// letter after the first move only. Without an argument, the search's
// current line from the root.
std::string PVText(const SearchLine& line);
std::string PVText();

// The thinking line of an iteration: depth in plies, score in hundredths of
// a pawn, centiseconds at the last clock read, nodes and the line.
std::string ThinkingLine(const IterationReport& report);

// Prints what the console and xboard are told of an iteration (when thinking
// lines are on) and of the engine's move.
void AnnounceIteration(const IterationReport& report);
void AnnounceMove(const MoveReport& report);

}  // namespace velmorant
