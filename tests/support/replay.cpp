#include "replay.h"

#include "board/board.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/history.h"
#include "driver/input.h"
#include "position_check.h"

namespace velmorant::testing {

void ReplayStart(const char* fen) {
    StartNewGame();
    GameLength = 0;
    if (!fen) return;
    // The game goes on from the text as the engine takes it up, en passant
    // square included; a text the engine would refuse is set up as it stands.
    FenCounters counters;
    if (!LoadFenChecked(fen, counters).empty()) LoadFen(fen);
    RebuildPieceLists();
    StartGameFromFen(counters);
}

bool ReplayMove(const std::string& move) {
    int from, to;
    char promotion;
    // A game longer than the record holds is not followed further.
    if (GameLength >= kGameRecordSize) return false;
    if (!ParseMove(move, from, to, promotion)) return false;
    int kind = LegalMoveKind(SideToMove, from, to, promotion);
    if (kind == kNotLegal) return false;
    PlayMove(from, to, kind);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameLength++;
    SideToMove ^= 1;
    return true;
}

bool ReplayGameOver() {
    return !HasLegalMove(SideToMove);
}

}  // namespace velmorant::testing
