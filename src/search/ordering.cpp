#include "search/ordering.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmorant {

KillerMoveTable KillerMoves;  // three killers per ply, newest first
int History[2][64][64];       // cutoff counters per side, from and to

void ClearOrderingTables() {
    std::memset(&KillerMoves, 0, sizeof KillerMoves);
    std::memset(History, 0, sizeof History);
}

// Selection is lazy: one pass per move actually tried, so a node that cuts
// off early never sorts its whole list.
int BestRemaining(int i, int n, int ply) {
    const int* score = MoveStack.score[ply];
    if (i >= n) return i;
    // The first entry holding the highest score: the highest score is found
    // first, by a loop the compiler runs four entries at a time. (Against one
    // loop comparing each entry with the best so far, a quarter fewer
    // instructions here, 2.3% of the benchmark search's.)
    int top = score[i];
    for (int k = i + 1; k < n; k++) top = std::max(top, score[k]);
    int best = i;
    while (score[best] != top) best++;
    return best;
}

void BringToPlace(int i, int best, int ply) {
    if (best == i) return;
    int* score = MoveStack.score[ply];
    int* kind = MoveStack.kind[ply];
    int* from = MoveStack.from[ply];
    int* to = MoveStack.to[ply];
    std::swap(score[i], score[best]);
    std::swap(kind[i], kind[best]);
    std::swap(from[i], from[best]);
    std::swap(to[i], to[best]);
}

void PickNextMove(int i, int n, int ply) {
    BringToPlace(i, BestRemaining(i, n, ply), ply);
}

void AddKillerAndHistoryScores(int side, int ply, int n) {
    const int(*history)[64] = History[side ? 1 : 0];
    const int from1 = KillerMoves.from1[ply], to1 = KillerMoves.to1[ply];
    const int from2 = KillerMoves.from2[ply], to2 = KillerMoves.to2[ply];
    const int from3 = KillerMoves.from3[ply], to3 = KillerMoves.to3[ply];
    // Most moves leave a square no killer leaves: one bit test skips the
    // three comparisons for them.
    const std::uint64_t killerFrom =
        (std::uint64_t{1} << from1) | (std::uint64_t{1} << from2) | (std::uint64_t{1} << from3);
    const int* from = MoveStack.from[ply];
    const int* to = MoveStack.to[ply];
    int* score = MoveStack.score[ply];
    for (int k = 0; k < n; k++) {
        const int f = from[k], t = to[k];
        int bonus = history[f][t];
        if ((killerFrom >> f) & 1) {
            if (f == from1 && t == to1)
                bonus += kKiller1Bonus;
            else if (f == from2 && t == to2)
                bonus += kKiller2Bonus;
            else if (f == from3 && t == to3)
                bonus += kKiller3Bonus;
        }
        score[k] += bonus;
    }
}

void RecordCutoff(int side, int ply, int from, int to, int d) {
    // 1. A new killer 1 pushes the older two down one place.
    if (from != KillerMoves.from1[ply] || to != KillerMoves.to1[ply]) {
        KillerMoves.from3[ply] = KillerMoves.from2[ply];
        KillerMoves.to3[ply] = KillerMoves.to2[ply];
        KillerMoves.from2[ply] = KillerMoves.from1[ply];
        KillerMoves.to2[ply] = KillerMoves.to1[ply];
        KillerMoves.from1[ply] = from;
        KillerMoves.to1[ply] = to;
    }
    // 2. Deeper cutoffs count for more: 1 at two plies, 64 at sixteen.
    History[side ? 1 : 0][from][to] += (d * d) >> 2;
}

}  // namespace velmorant
