// Following a game move by move in the test process, to check that every
// move an engine printed was legal.
#pragma once

#include <string>

namespace velmorant::testing {

// Starts the game from the starting position (or a FEN).
void ReplayStart(const char* fen = nullptr);

// Plays a move in coordinate notation for the side to move if it is legal
// and returns true; leaves the position alone and returns false otherwise,
// and once the game fills the game record.
bool ReplayMove(const std::string& move);

// Whether the side to move has no legal move.
bool ReplayGameOver();

}  // namespace velmorant::testing
