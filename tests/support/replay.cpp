#include "replay.h"

#include "board/board.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/input.h"
#include "position_check.h"

namespace velmorant::testing {

void ReplayStart(const char* fen) {
    StartNewGame();
    if (fen) {
        LoadFen(fen);
        RebuildPieceLists();
    }
    GameLength = 0;
}

bool ReplayMove(const std::string& move) {
    int from, to;
    char promotion;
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
