// The game's starting position and its list of moves, kept so that moves can
// be taken back ("undo", "remove") by replaying all but the last ones.
#pragma once

namespace velmorant {

// The current position becomes the game's starting position; the move list
// is emptied. Called for a new game and after a position is set up.
void MarkGameStart();

// Notes a move just played on the board and recorded in GameRecord.
void NoteGameMove(int from, int to);

// Takes back the last `count` half-moves (as many as there are): the
// position, GameRecord, GameLength, HashHistory, FiftyMoveCount, the castling
// rights and the side to move become what they were after the moves kept.
// Returns the number taken back.
int TakeBackMoves(int count);

}  // namespace velmorant
