#include "driver/eval_report.h"

#include <cstdio>

#include "board/board.h"
#include "eval/material.h"
#include "eval/positional.h"

namespace velmorant {

void EvalReport() {
    // 1. Outside a search PieceCount may be stale: take the census afresh.
    RefreshPieceCount();

    // 2. Material from the piece lists.
    MaterialCount(kWhite);
    std::printf("White Value %d   Black Value %d\n", WhiteValue, BlackValue);

    // 3. The positional sums as the last evaluation left them.
    std::printf("White SpaceValue %d   Black SpaceValue %d\n", WhiteSpaceValue, BlackSpaceValue);

    // 4. The structural score over the full window.
    std::printf("Posteval %d\n", PostEval(SideToMove, CastleFlags, -999999, 999999));
}

}  // namespace velmorant
