#include "search/perft.h"

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/makemove.h"

namespace velmorant {

namespace {

// Whether entry i of row ply leaves side's king unattacked, found as the
// search finds it: make the move, test the king, take the move back.
bool LegalByMaking(int side, int castleMask, PositionKeys keys, bool hasEnPassant, int ply, int i) {
    const int fifty = FiftyMoveCount;
    MoveUndo undo;
    MakeSearchMove(side, ply, i, keys, hasEnPassant, castleMask, undo);
    const bool legal = !SquareAttacked(KingSquare(side), side);
    UnmakeSearchMove(side, ply, i, undo);
    FiftyMoveCount = fifty;
    return legal;
}

// The pieces of a side pinned to its king: each stands on a ray from the
// king (an index into QueenRays, diagonals first) with nothing between, and
// behind it, with nothing between either, an enemy piece that slides along
// that ray.
struct Pins {
    int square[8];
    int ray[8];
    int count = 0;
};

Pins FindPins(int side, int king) {
    const int base = side ? 0 : BPAWN;  // the enemy's codes
    const int ownFirst = side ? BPAWN : WPAWN;
    Pins pins;
    for (int d = 0; d < 8; d++) {
        const int slider = d < 4 ? WBISHOP + base : WROOK + base;
        const int* ray = QueenRays[king][d];
        int own = -1;
        for (int k = 0; k < 7 && ray[k] >= 0; k++) {
            const int code = Board[ray[k]];
            if (code == EMPTY) continue;
            if (own < 0 && code >= ownFirst && code <= ownFirst + WKING) {
                own = ray[k];
                continue;
            }
            if (own >= 0 && (code == slider || code == WQUEEN + base)) {
                pins.square[pins.count] = own;
                pins.ray[pins.count++] = d;
            }
            break;
        }
    }
    return pins;
}

bool OnRay(const int* ray, int square) {
    for (int k = 0; k < 7 && ray[k] >= 0; k++)
        if (ray[k] == square) return true;
    return false;
}

// The legal moves among the n entries of row ply, counted without making
// most of them. With the king out of check, a move by any piece but the
// king is illegal only when it uncovers an attack on the king: when the
// piece is pinned and leaves the line of its pin. A king's step is legal
// when its target is not attacked with the king gone from its square.
// Castling, en passant and every move out of check are made and tested as
// the search does. Start position, depth 6: three times the leaves per
// second of making every last move.
std::uint64_t CountLegalMoves(int side, int castleMask, PositionKeys keys, bool hasEnPassant, int n,
                              int ply) {
    const int king = KingSquare(side);
    const bool inCheck = SquareAttacked(king, side) != 0;
    const Pins pins = inCheck ? Pins{} : FindPins(side, king);
    const int kingCode = side ? BKING : WKING;
    std::uint64_t legal = 0;
    for (int i = 0; i < n; i++) {
        const int from = MoveStack.from[ply][i];
        const int to = MoveStack.to[ply][i];
        const bool castling = from == king && (to - from == 2 || from - to == 2);
        if (inCheck || castling || MoveStack.kind[ply][i] == kEnPassant) {
            legal += LegalByMaking(side, castleMask, keys, hasEnPassant, ply, i);
        } else if (from == king) {
            Board[king] = EMPTY;
            ToggleMan(kingCode, king);
            legal += !SquareAttacked(to, side);
            ToggleMan(kingCode, king);
            Board[king] = kingCode;
        } else {
            bool free = true;
            for (int p = 0; p < pins.count; p++)
                if (pins.square[p] == from) free = OnRay(QueenRays[king][pins.ray[p]], to);
            legal += free;
        }
    }
    return legal;
}

// The walk itself, carrying the keys as the search does so that perft runs
// the same make: the node's en passant code when it has one, the child's
// keys and castling mask from the make. The last ply is counted, not made.
std::uint64_t PerftNode(int side, int castleMask, PositionKeys keys, int depth, int ply) {
    const bool hasEnPassant = EnPassantPossible(side);
    if (hasEnPassant) {
        PositionKeys code = EnPassantCode(side);
        keys.key1 ^= code.key1;
        keys.key2 ^= code.key2;
    }
    const int n = GenerateMoves(side, castleMask, ply);
    if (depth == 1) return CountLegalMoves(side, castleMask, keys, hasEnPassant, n, ply);
    const int fifty = FiftyMoveCount;
    std::uint64_t nodes = 0;
    for (int i = 0; i < n; i++) {
        MoveUndo undo;
        ChildState child = MakeSearchMove(side, ply, i, keys, hasEnPassant, castleMask, undo);
        if (!SquareAttacked(KingSquare(side), side ? 1 : 0))
            nodes += PerftNode(side ^ 1, child.castleMask, child.keys, depth - 1, ply + 1);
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
    const long long start = GetCentiseconds();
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
    division.elapsed = static_cast<int>(GetCentiseconds() - start);

    // 4. Put back what the walk wrote.
    for (int k = 0; k < saveCount; k++) GameRecord.captured[saveFrom + k] = savedCaptured[k];
    FiftyMoveCount = fifty;
    return division;
}

}  // namespace velmorant
