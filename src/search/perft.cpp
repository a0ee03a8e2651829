#include "search/perft.h"

#include <cinttypes>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "driver/display.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/makemove.h"

namespace velmorant {

namespace {

// Promotion letters by piece code (knight b bishop r rook q queen).
constexpr char kPromotionLetter[12] = {0, 'n', 'b', 'r', 'q', 0, 0, 'n', 'b', 'r', 'q', 0};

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

std::uint64_t PerftDivide(int depth, std::FILE* out) {
    // 1. The position as the search would start from it: the side to move
    // and the castling mask of the game's rights.
    const int side = SideToMove ? 1 : 0;
    int castleMask = 0;
    if (WCanCastle) castleMask |= (WCastleKingside ? 1 : 0) | (WCastleQueenside ? 2 : 0);
    if (BCanCastle) castleMask |= (BCastleKingside ? 4 : 0) | (BCastleQueenside ? 8 : 0);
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
    std::uint64_t total = 0;
    if (depth <= 0) {
        total = 1;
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
                total += count;
                std::string text = MoveText(MoveStack.from[0][i], MoveStack.to[0][i]);
                int kind = MoveStack.kind[0][i];
                if (kind > 0) text += kPromotionLetter[kind];
                std::fprintf(out, "%s: %" PRIu64 "\n", text.c_str(), count);
            }
            UnmakeSearchMove(side, 0, i, undo);
            FiftyMoveCount = fifty;
        }
    }
    const int elapsed = GetCentiseconds() - start;

    // 4. Put back what the walk wrote and report.
    for (int k = 0; k < saveCount; k++) GameRecord.captured[saveFrom + k] = savedCaptured[k];
    FiftyMoveCount = fifty;
    std::uint64_t perSecond = total * 100 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    std::fprintf(out, "Nodes searched: %" PRIu64 "\n", total);
    std::fprintf(out, "Time: %d.%02d s, %" PRIu64 " nodes per second\n", elapsed / 100,
                 elapsed % 100, perSecond);
    std::fflush(out);
    return total;
}

}  // namespace velmorant
