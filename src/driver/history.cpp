#include "driver/history.h"

#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/settings.h"

namespace velmorant {

namespace {

BoardSnapshot GameStart;  // the position the game began from
int GameStartSet;         // GameStart holds a position

// The moves of the game: squares, and the piece that stood on the
// destination afterwards, which tells a promotion's piece.
struct GameMove {
    int from, to, pieceAfter;
};
GameMove GameMoves[kGameRecordSize];
int GameMoveCount;

}  // namespace

void MarkGameStart() {
    GameStart.Save();
    GameStartSet = 1;
    GameMoveCount = 0;
}

void NoteGameMove(int from, int to) {
    if (GameMoveCount >= kGameRecordSize) return;
    GameMoves[GameMoveCount++] = {from, to, Board[to]};
}

int TakeBackMoves(int count) {
    if (!GameStartSet || count <= 0) return 0;
    if (count > GameMoveCount) count = GameMoveCount;
    if (count == 0) return 0;
    int keep = GameMoveCount - count;

    // Back to the start, then play the moves kept exactly as the game did.
    GameStart.Restore();
    GameLength = 0;
    FiftyMoveCount = 0;
    LastMoveFrom = LastMoveTo = 0;
    for (int i = 0; i < keep; i++) {
        const GameMove& m = GameMoves[i];
        int mover = SideToMove;
        int piece = Board[m.from];
        bool pawn = piece == WPAWN || piece == BPAWN;
        if (!pawn && Board[m.to] == EMPTY)
            FiftyMoveCount++;
        else
            FiftyMoveCount = 0;
        bool promotes = pawn && (RankOf(m.to) == 0 || RankOf(m.to) == 7);
        // A move from a king's home square gives up castling whatever moves.
        if (m.from == E1) WCanCastle = 0, CastleFlags &= 12;
        if (m.from == E8) BCanCastle = 0, CastleFlags &= 3;
        PlayMove(m.from, m.to, promotes ? m.pieceAfter : 0);
        PositionHash(1 - mover, CastleFlags, HashHistory[0][GameLength + 1],
                     HashHistory[1][GameLength + 1]);
        GameRecord.from[GameLength] = m.from;
        GameRecord.to[GameLength] = m.to;
        GameLength++;
        SideToMove = 1 - mover;
        LastMoveFrom = m.from;
        LastMoveTo = m.to;
        if (GameLength > 15) RebuildPieceLists();
    }
    GameMoveCount = keep;
    return count;
}

}  // namespace velmorant
