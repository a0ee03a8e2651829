/*
 * Keeps a snapshot of the position a game began from and a list of its moves, so that any earlier
 * point is reached by replaying forward, not by undoing moves. Marking a start empties the list,
 * and each move played is then appended. A take-back restores the snapshot and replays the moves
 * kept; a search can ask for the same data as FEN text plus moves.
 */
#include "driver/history.h"

#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "book/opening_lines.h"
#include "driver/input.h"
#include "driver/settings.h"

namespace velmorant {

namespace {

BoardSnapshot GameStart;  // the position the game began from
int GameStartSet;         // GameStart holds a position
int StartFiftyCount;      // FiftyMoveCount at the start

std::string GameStartFen;  // the FEN text of GameStart
NotedMove GameMoves[kGameRecordSize];
int GameMoveCount;

}  // namespace

void MarkGameStart() {
    PositionRefused = 0;
    GameStart.Save();
    GameStartSet = 1;
    GameMoveCount = 0;
    StartFiftyCount = FiftyMoveCount;
    GameStartFen = PositionFen() + " " + std::to_string(FiftyMoveCount) + " 1";
}

void StartGameFromFen(const FenCounters& counters) {
    GameLength = 0;
    // Capped at 99 because GetInput declares the fifty-move draw at 100.
    FiftyMoveCount = ClampToInt(counters.halfMoves, 0, 99);
    if (counters.enPassant >= 0) {
        const int towardPawn = SideToMove == kWhite ? -8 : 8;
        // With White to move and square 44, the implied step is 52 to 36, a black pawn's advance
        // across 44.
        ImpliedDoubleStep = {counters.enPassant - towardPawn, counters.enPassant + towardPawn};
    }
    PositionHash(SideToMove, CastleMaskFromRights(), HashHistory[0][0], HashHistory[1][0]);
    // Comes last, since it copies FiftyMoveCount into the saved start.
    MarkGameStart();
}

void NoteGameMove(int from, int to) {
    // A move dropped here leaves GameMoveCount behind GameLength, which is how NotedGame detects
    // an incomplete list.
    if (GameMoveCount >= kGameRecordSize) return;
    GameMoves[GameMoveCount++] = {from, to, Board[to]};
}

bool NotedGame(std::string& startFen, std::vector<NotedMove>& moves) {
    if (!GameStartSet || GameMoveCount != GameLength) return false;
    startFen = GameStartFen;
    moves.assign(GameMoves, GameMoves + GameMoveCount);
    return true;
}

int TakeBackMoves(int count) {
    if (!GameStartSet || count <= 0) return 0;
    if (count > GameMoveCount) count = GameMoveCount;
    if (count == 0) return 0;
    int keep = GameMoveCount - count;

    // Back to the start, then play the moves kept exactly as the game did.
    GameStart.Restore();
    GameLength = 0;
    FiftyMoveCount = StartFiftyCount;
    LastMoveFrom = LastMoveTo = 0;
    // The kept moves are entered again as they are replayed.
    GameMoveCount = 0;
    for (int i = 0; i < keep; i++) {
        const NotedMove m = GameMoves[i];
        int piece = Board[m.from];
        // Read before the move is played, while the pawn still stands on its from square.
        bool promotes =
            (piece == WPAWN || piece == BPAWN) && (RankOf(m.to) == 0 || RankOf(m.to) == 7);
        PlayEnteredMove(SideToMove, m.from, m.to, promotes ? m.pieceAfter : 0);
        RecordGameMove(SideToMove, m.from, m.to);
        SideToMove = 1 - SideToMove;
        LastMoveFrom = m.from;
        LastMoveTo = m.to;
        if (GameLength > 15) RebuildPieceLists();
    }
    return count;
}

}  // namespace velmorant
