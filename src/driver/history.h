// The game's starting position and its list of moves, kept so that moves can
// be taken back ("undo", "remove") by replaying all but the last ones.
#pragma once

#include <string>
#include <vector>

#include "board/setup.h"

namespace velmorant {

// The current position becomes the game's starting position; the move list
// is emptied, and a position refused before is forgotten. Called for a new
// game and after a position is set up.
void MarkGameStart();

// Starts the game at the position just set up from a FEN text: the
// fifty-move count from its half-move clock, and, when it names an en
// passant square, the double step that opened it as the implied one before
// the game's first move, so that the capture may be played next.
void StartGameFromFen(const FenCounters& counters);

// Notes a move just played on the board and recorded in GameRecord.
void NoteGameMove(int from, int to);

// A move of the game as noted: its squares, and the piece that stood on the
// destination afterwards, which tells a promotion's piece.
struct NotedMove {
    int from, to, pieceAfter;
};

// The game since its start, for a search that replays it: the FEN text of
// the starting position (with its half-move clock) and the moves noted since.
// False when they are not the whole game: no start marked yet, or a game
// longer than the notes hold.
bool NotedGame(std::string& startFen, std::vector<NotedMove>& moves);

// Takes back the last `count` half-moves (as many as there are): the
// position, GameRecord, GameLength, HashHistory, FiftyMoveCount, the castling
// rights and the side to move become what they were after the moves kept.
// Returns the number taken back.
int TakeBackMoves(int count);

}  // namespace velmorant
