/*
 * Puts the engine's global state into a new game, then lays a FEN position over it.
 */
#include "position_check.h"

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"
#include "driver/newgame.h"

namespace velmorant::testing {

void StartNewGame() {
    static bool codesReady = false;
    if (!codesReady) {
        InitHashCodes();
        codesReady = true;
    }
    // Qualified, because the plain name would call this wrapper again.
    velmorant::StartNewGame();
}

void SetUpPosition(const char* fen) {
    StartNewGame();
    LoadFen(fen);
    RebuildPieceLists();
    CastleFlags = CastleMaskFromRights();
}

}  // namespace velmorant::testing
