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

// A score as an xboard GUI of protocol version 2 reads it: hundredths of a
// pawn, or 100000 + N for a mate in N moves and -100000 - N for being mated
// in N.
int XboardScore(int score);

// The thinking line of an iteration for such a GUI: depth, score, the
// centiseconds this search has run, nodes, and the line's moves separated by
// blanks, each with its promotion letter.
std::string XboardThinkingLine(const IterationReport& report);

// Prints what the console and xboard are told of an iteration (when thinking
// lines are on) and of the engine's move. Only the moves of a line that are
// legal in turn from the searched position are shown.
void AnnounceIteration(const IterationReport& report);
void AnnounceMove(const MoveReport& report);

// The line that announces a mate by `winner`: "1-0 {White mates}" or
// "0-1 {Black mates}" for a GUI of xboard version 2, which reads every result
// in that form, and "White mates!" or "Black mates!" at the console and to
// older GUIs.
std::string MateResult(int winner);

// The move the last search expects in the current position: its own first
// move when the position is the one it searched, or the reply it expects
// when the position is the one its first move leads to. False when it
// expects nothing here.
bool ExpectedMove(int& from, int& to, int& kind);

// A move as a GUI reads it: squares and promotion letter ("e7e8q").
std::string MoveWithPromotion(int from, int to, int kind);

}  // namespace velmorant
