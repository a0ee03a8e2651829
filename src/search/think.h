// The search entry: iterative deepening over the root search, the thinking
// lines, and playing and announcing the engine's move.
#pragma once

namespace velmorant {

// Chooses the move for side (the side to move), from the book or by search,
// plays it with PlayMove, prints it and records the new position's keys in
// HashHistory. Returns the game score: the final best score, 0 after a book
// move, -999999 when side is mated, 0 when stalemated or when the move
// reaches the fifty-move limit.
int Think(int side);

// Prints the thinking line of an iteration: depth in plies, score in
// hundredths of a pawn, elapsed centiseconds, nodes and the line.
void PrintThinkingLine(int iteration, int best);

// The thinking line as UCI "info depth ... score ... nodes ... nps ... time ...
// pv ..." while a UCI GUI drives the engine.
void PrintUciInfo(int iteration, int best);

}  // namespace velmorant
