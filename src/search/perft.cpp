#include "search/perft.h"

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/makemove.h"

namespace velmorant {

namespace {

// The walk itself, carrying the keys as the search does so that perft runs
// the same make: the node's en passant code when it has one, the child's
// keys and castling mask from the make.
std::uint64_t PerftNode(int side, int castleMask, PositionKeys keys, int depth, int ply) {
    const bool hasEnPassant = EnPassantPossible(side);
    if (hasEnPassant) {
        PositionKeys code = EnPassantCode(side);
        keys.key1 ^= code.key1;
        keys.key2 ^= code.key2;
    }
    const int n = GenerateMoves(side, castleMask, ply);
    const int fifty = FiftyMoveCount;
    std::uint64_t nodes = 0;
    for (int i = 0; i < n; i++) {
        MoveUndo undo;
        ChildState child = MakeSearchMove(side, ply, i, keys, hasEnPassant, castleMask, undo);
        if (!SquareAttacked(KingSquare(side), side ? 1 : 0))
            nodes += depth == 1
                         ? 1
                         : PerftNode(side ^ 1, child.castleMask, child.keys, depth - 1, ply + 1);
        UnmakeSearchMove(side, ply, i, undo);
        FiftyMoveCount = fifty;
    }
    return nodes;
}

// The deepest perft the move stack has rows for.
int ClampDepth(int depth, int ply) {
    return depth < kMaxPly - ply ? depth : kMaxPly - ply;
}

}  // namespace

std::uint64_t Perft(int side, int castleMask, int depth, int ply) {
    depth = ClampDepth(depth, ply);
    if (depth <= 0) return 1;
    side = side ? 1 : 0;
    PositionKeys keys;
    PositionHash(side, castleMask, keys.key1, keys.key2);
    return PerftNode(side, castleMask, keys, depth, ply);
}

PerftDivision PerftDivide(int depth) {
    PerftDivision division;

    // 1. The position as the search would start from it: the side to move
    // and the castling mask of the game's rights.
    const int side = SideToMove ? 1 : 0;
    const int castleMask = CastleMaskFromRights();
    depth = ClampDepth(depth, 0);

    // 2. The make writes the captured column past the recorded game; keep
    // it, and the fifty-move count, to put back afterwards.
    const int saveFrom = GameLength;
    const int saveCount =
        depth + 2 < kGameRecordSize - saveFrom ? depth + 2 : kGameRecordSize - saveFrom;
    int savedCaptured[kMaxPly + 2];
    for (int k = 0; k < saveCount; k++) savedCaptured[k] = GameRecord.captured[saveFrom + k];
    const int fifty = FiftyMoveCount;

    // 3. Count each legal root move's subtree.
    const int start = GetCentiseconds();
    if (depth <= 0) {
        division.total = 1;
    } else {
        PositionKeys keys;
        PositionHash(side, castleMask, keys.key1, keys.key2);
        const bool hasEnPassant = EnPassantPossible(side);
        if (hasEnPassant) {
            PositionKeys code = EnPassantCode(side);
            keys.key1 ^= code.key1;
            keys.key2 ^= code.key2;
        }
        const int n = GenerateMoves(side, castleMask, 0);
        for (int i = 0; i < n; i++) {
            MoveUndo undo;
            ChildState child = MakeSearchMove(side, 0, i, keys, hasEnPassant, castleMask, undo);
            if (!SquareAttacked(KingSquare(side), side)) {
                std::uint64_t count =
                    depth == 1 ? 1
                               : PerftNode(side ^ 1, child.castleMask, child.keys, depth - 1, 1);
                division.total += count;
                division.moves.push_back(
                    {MoveStack.from[0][i], MoveStack.to[0][i], MoveStack.kind[0][i], count});
            }
            UnmakeSearchMove(side, 0, i, undo);
            FiftyMoveCount = fifty;
        }
    }
    division.elapsed = GetCentiseconds() - start;

    // 4. Put back what the walk wrote.
    for (int k = 0; k < saveCount; k++) GameRecord.captured[saveFrom + k] = savedCaptured[k];
    FiftyMoveCount = fifty;
    return division;
}

}  // namespace velmorant
