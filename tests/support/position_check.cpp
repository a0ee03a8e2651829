#include "position_check.h"

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"

namespace velmorant::testing {

void StartNewGame() {
    static bool codesReady = false;
    if (!codesReady) {
        InitHashCodes();
        codesReady = true;
    }
    KingSlot = 9;
    InitGame();
    SideToMove = kWhite;
}

int CastleMaskFromRights() {
    int mask = 0;
    if (WCanCastle) mask |= (WCastleKingside ? 1 : 0) | (WCastleQueenside ? 2 : 0);
    if (BCanCastle) mask |= (BCastleKingside ? 4 : 0) | (BCastleQueenside ? 8 : 0);
    return mask;
}

void SetUpPosition(const char* fen) {
    StartNewGame();
    LoadFen(fen);
    RebuildPieceLists();
    CastleFlags = CastleMaskFromRights();
}

}  // namespace velmorant::testing
