#include "movegen/movegen.h"

#include <initializer_list>

#include "board/attack.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/geometry.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// Promotion pieces in the order they are written: queen, rook, bishop,
// knight, as white codes (add 6 for Black).
constexpr int kPromotions[4] = {WQUEEN, WROOK, WBISHOP, WKNIGHT};

// The row of the move stack being filled, with its fill count.
struct Row {
    int* kind;
    int* from;
    int* to;
    int* score;
    int n;

    explicit Row(int ply)
        : kind(MoveStack.kind[ply]),
          from(MoveStack.from[ply]),
          to(MoveStack.to[ply]),
          score(MoveStack.score[ply]),
          n(0) {}

    void Add(int moveKind, int moveFrom, int moveTo, int moveScore) {
        kind[n] = moveKind;
        from[n] = moveFrom;
        to[n] = moveTo;
        score[n] = moveScore;
        n++;
    }

    // Four entries for a pawn reaching the last rank; bonus is the value of
    // a piece taken on the way.
    void AddPromotions(int base, int moveFrom, int moveTo, int bonus) {
        for (int piece : kPromotions)
            Add(piece + base, moveFrom, moveTo, PieceValue[piece] + bonus);
    }
};

// Colour-dependent constants; Black's mirror White's.
template <bool Black>
struct Side {
    static constexpr int kBase = Black ? 6 : 0;  // added to white codes
    static constexpr int kForward = Black ? -8 : 8;
    static constexpr int kCapture1 = Black ? -9 : 9;  // tried first
    static constexpr int kCapture2 = Black ? -7 : 7;
    static constexpr int kStartRank = Black ? 6 : 1;
    static constexpr int kLastRank = Black ? 0 : 7;  // where pawns promote
    static constexpr int kEnPassantRank = Black ? 3 : 4;
    static constexpr int kEnemyStartRank = Black ? 1 : 6;
    static constexpr int kEnemyPawn = Black ? WPAWN : BPAWN;

    // A piece of the other colour (kings included); EMPTY is neither.
    static bool IsEnemy(int code) { return Black ? code < BPAWN : code >= BPAWN && code != EMPTY; }
};

// ---------------------------------------------------------------------------
// All moves
// ---------------------------------------------------------------------------

// Quiet moves nearest first along each ray, then at most one capture.
template <bool Black, int Directions>
void RayMoves(Row& row, int from, const int (*rays)[7]) {
    for (int d = 0; d < Directions; d++) {
        const int* ray = rays[d];
        for (int k = 0; k < 7; k++) {
            int to = ray[k];
            if (to < 0) break;
            int code = Board[to];
            if (code == EMPTY) {
                row.Add(0, from, to, 0);
                continue;
            }
            if (Side<Black>::IsEnemy(code)) row.Add(0, from, to, PieceValue[code]);
            break;
        }
    }
}

template <bool Black>
void KnightMovesFrom(Row& row, int from) {
    const int* targets = KnightMoves[from];
    for (int i = 0; i < 8; i++) {
        int to = targets[i];
        if (to < 0) continue;
        int code = Board[to];
        if (code == EMPTY)
            row.Add(0, from, to, 0);
        else if (Side<Black>::IsEnemy(code))
            row.Add(0, from, to, PieceValue[code]);
    }
}

// A castling needs its bit, the squares between king and rook empty, the
// rook on its corner, and the squares the king stands on, crosses and lands
// on free of attack. b1 and b8 may be attacked: only the rook crosses them.
template <bool Black>
void Castling(Row& row, int castleFlags) {
    constexpr int flip = Black ? 56 : 0;
    constexpr int colour = Black ? 1 : 0;
    constexpr int rook = Side<Black>::kBase + WROOK;
    constexpr int kingSide = Black ? 4 : 1, queenSide = Black ? 8 : 2;
    if ((castleFlags & kingSide) && Board[F1 ^ flip] == EMPTY && Board[G1 ^ flip] == EMPTY &&
        Board[H1 ^ flip] == rook && !SquareAttacked(E1 ^ flip, colour) &&
        !SquareAttacked(F1 ^ flip, colour) && !SquareAttacked(G1 ^ flip, colour))
        row.Add(0, E1 ^ flip, G1 ^ flip, 0);
    if ((castleFlags & queenSide) && Board[B1 ^ flip] == EMPTY && Board[C1 ^ flip] == EMPTY &&
        Board[D1 ^ flip] == EMPTY && Board[A1 ^ flip] == rook &&
        !SquareAttacked(E1 ^ flip, colour) && !SquareAttacked(C1 ^ flip, colour) &&
        !SquareAttacked(D1 ^ flip, colour))
        row.Add(0, E1 ^ flip, C1 ^ flip, 0);
}

template <bool Black>
void KingMovesFrom(Row& row, int from, int castleFlags) {
    const int* targets = KingMoves[from];
    for (int i = 0; i < 8; i++) {
        int to = targets[i];
        if (to < 0) break;
        int code = Board[to];
        if (code == EMPTY)
            row.Add(0, from, to, 0);
        else if (Side<Black>::IsEnemy(code))
            row.Add(0, from, to, PieceValue[code]);
    }
    Castling<Black>(row, castleFlags);
}

// A diagonal pawn step: the target must be on the board, on the next rank
// (no wrap from the a- to the h-file) and hold an enemy piece. Returns the
// captured code, or EMPTY when there is no capture.
template <bool Black>
int PawnCaptureTarget(int from, int to) {
    if (to < 0 || to > 63 || RankOf(to) != RankOf(from) + (Black ? -1 : 1)) return EMPTY;
    int code = Board[to];
    return Side<Black>::IsEnemy(code) ? code : EMPTY;
}

// A pawn's captures, first diagonal then second, each worth its victim; on
// the last rank each becomes the four promotions.
template <bool Black>
void PawnCaptureMoves(Row& row, int from) {
    using S = Side<Black>;
    for (int step : {S::kCapture1, S::kCapture2}) {
        int to = from + step;
        int victim = PawnCaptureTarget<Black>(from, to);
        if (victim == EMPTY) continue;
        if (RankOf(to) == S::kLastRank)
            row.AddPromotions(S::kBase, from, to, PieceValue[victim]);
        else
            row.Add(0, from, to, PieceValue[victim]);
    }
}

// Pawn moves in the order: double step, single step (promotions queen first),
// capture with the first diagonal, capture with the second; then en passant.
template <bool Black>
void PawnMoves(Row& row, int from) {
    using S = Side<Black>;
    const int rank = RankOf(from);

    // 1. Double step from the start rank over an empty square.
    if (rank == S::kStartRank && Board[from + S::kForward] == EMPTY &&
        Board[from + 2 * S::kForward] == EMPTY)
        row.Add(0, from, from + 2 * S::kForward, 0);

    // 2. Single step, promoting on the last rank.
    if (rank != S::kLastRank) {
        int to = from + S::kForward;
        if (Board[to] == EMPTY) {
            if (RankOf(to) == S::kLastRank)
                row.AddPromotions(S::kBase, from, to, 0);
            else
                row.Add(0, from, to, 0);
        }
    }

    // 3. and 4. Captures.
    PawnCaptureMoves<Black>(row, from);

    // 5. En passant: the last recorded half-move was the double step of an
    // enemy pawn that now stands directly beside this one.
    int left, passed;
    if (rank != S::kEnPassantRank || !LastHalfMove(left, passed)) return;
    if (Board[passed] != S::kEnemyPawn || RankOf(left) != S::kEnemyStartRank ||
        RankOf(passed) != rank)
        return;
    int file = FileOf(from);
    bool beside = (file != 0 && passed == from - 1) || (file != 7 && passed == from + 1);
    if (beside) row.Add(kEnPassant, from, passed + S::kForward, 1000);
}

template <bool Black>
int GenerateAll(int castleFlags, int ply) {
    Row row(ply);
    const int* list = Black ? BPieceList : WPieceList;
    const int slots = WPieceListLen;
    for (int slot = 0; slot < slots; slot++) {
        int from = list[slot];
        if (from < 0) continue;
        int code = Board[from];
        if (code == EMPTY) continue;
        switch (code - Side<Black>::kBase) {
            case WPAWN:
                PawnMoves<Black>(row, from);
                break;
            case WKNIGHT:
                KnightMovesFrom<Black>(row, from);
                break;
            case WBISHOP:
                RayMoves<Black, 4>(row, from, BishopRays[from]);
                break;
            case WROOK:
                RayMoves<Black, 4>(row, from, RookRays[from]);
                break;
            case WQUEEN:
                RayMoves<Black, 8>(row, from, QueenRays[from]);
                break;
            case WKING:
                KingMovesFrom<Black>(row, from, castleFlags);
                break;
            default:
                break;
        }
    }
    return row.n;
}

// ---------------------------------------------------------------------------
// Captures and promotions
// ---------------------------------------------------------------------------

// Each piece's captures are found with the kept bit sets: the squares it
// reaches that hold an enemy man (king included). Most pieces have none and
// cost a few instructions; the captures there are are written in the order
// of the piece's rays or target list, as a walk of them would find them.
// (Against walking every ray and target list square by square, the
// benchmark search runs 4% fewer instructions.)

// A slider's captures, one at most along each of its QueenRays directions
// first to first + count - 1; `targets` holds them. The capturing piece's
// value is subtracted.
template <int First, int Count>
void SliderCaptures(Row& row, int from, std::uint64_t targets, int attackerValue) {
    for (int d = First; d < First + Count && targets != 0; d++) {
        const std::uint64_t onRay = targets & RayBits[from][d];
        if (onRay == 0) continue;
        const int to = LowestSquare(onRay);
        row.Add(0, from, to, PieceValue[Board[to]] - attackerValue);
        targets ^= onRay;
    }
}

// Knight and king captures among `targets`, in the order of the target list;
// the king's list ends at its first negative entry, the knight's has gaps.
template <bool King>
void StepCaptures(Row& row, int from, std::uint64_t targets) {
    if (targets == 0) return;
    const int* list = King ? KingMoves[from] : KnightMoves[from];
    const int attackerValue = King ? PieceValue[WKING] : PieceValue[WKNIGHT];
    for (int i = 0; i < 8; i++) {
        int to = list[i];
        if (to < 0) {
            if (King) break;
            continue;
        }
        if (targets & SquareBit[to]) row.Add(0, from, to, PieceValue[Board[to]] - attackerValue);
    }
}

// Pawn captures (a pawn's own value is not subtracted), then the promotion by
// a step forward.
template <bool Black>
void PawnCaptures(Row& row, int from, std::uint64_t enemy) {
    using S = Side<Black>;
    if (PawnAttacks(Black ? kBlack : kWhite, from) & enemy) PawnCaptureMoves<Black>(row, from);
    if (RankOf(from) == S::kLastRank - (Black ? -1 : 1)) {
        int to = from + S::kForward;
        if (Board[to] == EMPTY) row.AddPromotions(S::kBase, from, to, 0);
    }
}

template <bool Black>
int GenerateLoud(int ply) {
    Row row(ply);
    const int* list = Black ? BPieceList : WPieceList;
    const int slots = WPieceListLen;
    const std::uint64_t enemy = MenBits[Black ? kWhite : kBlack];
    const std::uint64_t occupied = MenBits[kWhite] | MenBits[kBlack];
    for (int slot = 0; slot < slots; slot++) {
        int from = list[slot];
        if (from < 0) continue;
        int code = Board[from];
        if (code == EMPTY) continue;
        switch (code - Side<Black>::kBase) {
            case WPAWN:
                PawnCaptures<Black>(row, from, enemy);
                break;
            case WKNIGHT:
                StepCaptures<false>(row, from, KnightBits[from] & enemy);
                break;
            case WBISHOP:
                SliderCaptures<0, 4>(row, from, BishopAttacks(from, occupied) & enemy,
                                     PieceValue[WBISHOP]);
                break;
            case WROOK:
                SliderCaptures<4, 4>(row, from, RookAttacks(from, occupied) & enemy,
                                     PieceValue[WROOK]);
                break;
            case WQUEEN:
                SliderCaptures<0, 8>(row, from, QueenAttacks(from, occupied) & enemy,
                                     PieceValue[WQUEEN]);
                break;
            case WKING:
                StepCaptures<true>(row, from, KingBits[from] & enemy);
                break;
            default:
                break;
        }
    }
    return row.n;
}

}  // namespace

int GenerateMoves(int colour, int castleFlags, int ply) {
    return colour ? GenerateAll<true>(castleFlags, ply) : GenerateAll<false>(castleFlags, ply);
}

int GenerateCaptures(int colour, int ply) {
    return colour ? GenerateLoud<true>(ply) : GenerateLoud<false>(ply);
}

}  // namespace velmorant
