#include "driver/newgame.h"

#include "board/board.h"
#include "board/geometry.h"
#include "board/setup.h"
#include "book/book.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "eval/eval.h"
#include "search/tt.h"

namespace velmorant {

// New game: the steps run in this order because the piece-square build uses
// the board as scratch space and the masks are unions of SquareBit.
void InitGame() {
    // 1. Move tables.
    BuildMoveTables();

    // 2. Settings of the game cycle.
    PlayAgain = 1;
    FixedDepth = 0;
    BenchMode = 0;

    // 3. Castling rights.
    WCastleKingside = WCastleQueenside = WCanCastle = 1;
    BCastleKingside = BCastleQueenside = BCanCastle = 1;
    CastleFlags = 15;

    // 4. Piece-square tables, before the board is set up.
    BuildPieceSquareTable();

    // 5. Piece-list counts.
    WPieceListLen = BPieceListLen = kPieceSlots;

    // 6. Empty game record.
    for (int i = 0; i < kGameRecordSize; i++) {
        GameRecord.from[i] = 0;
        GameRecord.to[i] = 0;
        GameRecord.captured[i] = -1;
    }

    // 7-8. Starting position and piece lists.
    SetUpStartPosition();

    // 9. No moves played.
    GameLength = 0;

    // 10. Engine settings and counters.
    BookMisses = 0;
    TimeIncrement = EngineRating = OpponentRating = 0;
    TraceFlag = 0;
    PostMode = AnalyzeMode = 0;
    TTEnabled = 1;
    BookEnabled = 1;
    PawnAttempts = PawnMisses = 0;
    FullRand = 0;

    // 11. Hash tables, the strong core's with its move-ordering history.
    ClearHashTables();
    ClearStrongCore();

    // 12. Bit masks and diagonals.
    BuildBitMasks();
}

void RefreshTables() {
    BuildMoveTables();
    PlayAgain = 1;
    BenchMode = 0;
}

void ResetForNextMove() {
    ClearHashTables();
    PrepareNextSearch();
}

void PrepareNextSearch() {
    if (GameLength > 15) RebuildPieceLists();
    RefreshTables();
    TTEnabled = 1;
    if (PieceCensus(WPieces, BPieces, WPawns, BPawns, BBishops, BKnights, BRooks, BQueens, WBishops,
                    WKnights, WRooks, WQueens) > 14)
        TTEnabled = 0;
}

void StartNewGame() {
    KingSlot = kStartKingSlot;
    InitGame();
    SideToMove = kWhite;
    FiftyMoveCount = 0;
    GameInProgress = 1;
    MarkGameStart();
    ForgetClockOverhead();
}

}  // namespace velmorant
