#include "board/attack.h"

#include "board/board.h"
#include "board/geometry.h"

namespace velmorant {

// Works outwards from the square: along each line only the first occupied
// square can attack, so the cost does not depend on the number of pieces.
int SquareAttacked(int square, int colour) {
    const int black = colour == 1;  // the defender is Black: look for White attackers
    const int base = black ? 0 : 6;
    const int pawn = WPAWN + base, knight = WKNIGHT + base, bishop = WBISHOP + base;
    const int rook = WROOK + base, queen = WQUEEN + base, king = WKING + base;

    // 1. Diagonals.
    for (int d = 0; d < 4; d++) {
        const int* ray = BishopRays[square][d];
        for (int k = 0; k < 7 && ray[k] >= 0; k++) {
            int code = Board[ray[k]];
            if (code == EMPTY) continue;
            if (code == queen || code == bishop) return 1;
            break;
        }
    }

    // 2. Knights.
    for (int i = 0; i < 8; i++) {
        int sq = KnightMoves[square][i];
        if (sq >= 0 && Board[sq] == knight) return 1;
    }

    // 3. Pawns, on the rank behind the square from the attacker's side.
    if (black) {
        if (square > 8 && RankOf(square - 9) == RankOf(square) - 1 && Board[square - 9] == pawn)
            return 1;
        if (square > 6 && RankOf(square - 7) == RankOf(square) - 1 && Board[square - 7] == pawn)
            return 1;
    } else {
        if (square < 55 && RankOf(square + 9) == RankOf(square) + 1 && Board[square + 9] == pawn)
            return 1;
        if (square < 57 && RankOf(square + 7) == RankOf(square) + 1 && Board[square + 7] == pawn)
            return 1;
    }

    // 4. Files and ranks.
    for (int d = 0; d < 4; d++) {
        const int* ray = RookRays[square][d];
        for (int k = 0; k < 7 && ray[k] >= 0; k++) {
            int code = Board[ray[k]];
            if (code == EMPTY) continue;
            if (code == queen || code == rook) return 1;
            break;
        }
    }

    // 5. King.
    for (int i = 0; i < 8 && KingMoves[square][i] >= 0; i++)
        if (Board[KingMoves[square][i]] == king) return 1;

    return 0;
}

int InCheck(int colour) {
    return SquareAttacked(KingSquare(colour), colour ? 1 : 0);
}

int DiscoveredAttack(int colour, int from) {
    const int king = KingSquare(colour);
    const int d = LineDirection[king][from];
    if (d < 0) return 0;
    // The first man along the line decides: an enemy queen, or an enemy
    // bishop on a diagonal (directions 0-3), or rook on a file or rank.
    const int base = colour == 1 ? 0 : 6;
    const int slider = (d < 4 ? WBISHOP : WROOK) + base, queen = WQUEEN + base;
    for (int t : QueenRays[king][d]) {
        if (t < 0) break;
        const int code = Board[t];
        if (code == EMPTY) continue;
        return code == queen || code == slider;
    }
    return 0;
}

}  // namespace velmorant
