#include "strong/evaluate.h"

#include <array>

#include "strong/params.h"

namespace velmorant::strong {

namespace {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

// The files beside each file.
constexpr std::array<Bitboard, 8> kAdjacentFiles = [] {
    std::array<Bitboard, 8> t{};
    for (int f = 0; f < 8; f++) t[f] = (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
    return t;
}();

// The squares ahead of a square on its file, as a colour's pawn sees them.
struct PawnSpans {
    Bitboard ahead[kColors][kSquares];   // on the square's file
    Bitboard passed[kColors][kSquares];  // on its file and the files beside
};
constexpr PawnSpans kSpans = [] {
    PawnSpans t{};
    for (int sq = 0; sq < kSquares; sq++) {
        for (int r = RankOf(sq) + 1; r < 8; r++)
            t.ahead[kWhite][sq] |= SquareBB(MakeSquare(FileOf(sq), r));
        for (int r = RankOf(sq) - 1; r >= 0; r--)
            t.ahead[kBlack][sq] |= SquareBB(MakeSquare(FileOf(sq), r));
        for (Color c : {kWhite, kBlack}) {
            Bitboard span = t.ahead[c][sq];
            t.passed[c][sq] = span | ShiftEast(span) | ShiftWest(span);
        }
    }
    return t;
}();

// Share of the king-zone attack weight that counts, in percent, by the
// number of enemy pieces taking part: one piece alone is no attack.
constexpr int kAttackerScale[8] = {0, 0, 50, 75, 88, 94, 97, 100};

// Piece values in pawns for the draw scaling of pawnless endings.
constexpr int kSimpleValue[kPieceTypes] = {0, 1, 3, 3, 5, 9, 0};

// ---------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------

// What the piece terms of both sides gather as they go.
struct EvalInfo {
    Bitboard pawnAttacks[kColors];  // squares each side's pawns attack
    Bitboard mobilityArea[kColors];
    Bitboard kingZone[kColors];  // the king's square and those next to it
    Score kingAttack[kColors];   // weight of the attacks on the enemy king's zone
    int kingAttackers[kColors];  // pieces that take part
};

// Passed, doubled and isolated pawns of one side.
Score EvaluatePawns(const Position& pos, Color us) {
    const Color them = ~us;
    const Bitboard ours = pos.Pieces(us, kPawn), theirs = pos.Pieces(them, kPawn);
    Score score = kZeroScore;
    for (Bitboard b = ours; b;) {
        const Square sq = PopLsb(b);
        const bool doubled = kSpans.ahead[us][sq] & ours;
        if (doubled) score += kParams.doubledPawn;
        if (!(kAdjacentFiles[FileOf(sq)] & ours)) score += kParams.isolatedPawn;
        if (!doubled && !(kSpans.passed[us][sq] & theirs))
            score += kParams.passedPawn[RelativeRank(us, sq)];
    }
    return score;
}

// Mobility, king-zone attacks and (for rooks) open files of one side's
// pieces of one type.
template <PieceType Pt>
Score EvaluatePieces(const Position& pos, Color us, EvalInfo& info) {
    const Color them = ~us;
    Score score = kZeroScore;
    for (Bitboard b = pos.Pieces(us, Pt); b;) {
        const Square sq = PopLsb(b);
        const Bitboard attacks = PieceAttacks(Pt, sq, pos.Pieces());
        const int mobility = PopCount(attacks & info.mobilityArea[us]);
        if constexpr (Pt == kKnight) score += kParams.knightMobility[mobility];
        if constexpr (Pt == kBishop) score += kParams.bishopMobility[mobility];
        if constexpr (Pt == kRook) score += kParams.rookMobility[mobility];
        if constexpr (Pt == kQueen) score += kParams.queenMobility[mobility];

        if (const Bitboard zone = attacks & info.kingZone[them]) {
            info.kingAttack[us] += kParams.kingZoneAttack[Pt] * PopCount(zone);
            info.kingAttackers[us]++;
        }
        if constexpr (Pt == kRook) {
            const Bitboard file = FileBB(FileOf(sq));
            if (!(file & pos.Pieces(kPawn)))
                score += kParams.rookOpenFile;
            else if (!(file & pos.Pieces(us, kPawn)))
                score += kParams.rookSemiOpenFile;
        }
    }
    return score;
}

// The pawns sheltering a side's king, and the enemy's attack on it.
Score EvaluateKing(const Position& pos, Color us, const EvalInfo& info) {
    const Color them = ~us;
    const Square ksq = pos.KingSquare(us);
    const Bitboard files = FileBB(FileOf(ksq)) | kAdjacentFiles[FileOf(ksq)];
    const Bitboard oneAhead = ShiftForward(us, RankBB(RankOf(ksq)));
    const Bitboard shelter = files & (oneAhead | ShiftForward(us, oneAhead));
    Score score = kParams.pawnShield * PopCount(pos.Pieces(us, kPawn) & shelter);

    const int scale = kAttackerScale[info.kingAttackers[them] < 7 ? info.kingAttackers[them] : 7];
    const Score attack = info.kingAttack[them];
    score -= S(MgValue(attack) * scale / 100, EgValue(attack) * scale / 100);
    return score;
}

// How much of the score a pawnless side keeps, out of 64: nothing with at
// most a minor piece or two knights against a bare king, a quarter with at
// most a minor piece more than the other side.
int ScaleFactor(const Position& pos, Color strong) {
    if (pos.Pieces(strong, kPawn)) return 64;
    int material[kColors] = {};
    for (Color c : {kWhite, kBlack})
        for (int pt = kKnight; pt <= kQueen; pt++)
            material[c] += kSimpleValue[pt] * PopCount(pos.Pieces(c, PieceType(pt)));
    const Color weak = ~strong;
    if (material[strong] <= 3) return 0;
    if (material[weak] == 0 && pos.Pieces(strong) == pos.Pieces(strong, kKnight, kKing) &&
        PopCount(pos.Pieces(strong, kKnight)) <= 2)
        return 0;
    if (material[strong] - material[weak] <= 3) return 16;
    return 64;
}

}  // namespace

int Evaluate(const Position& pos) {
    EvalInfo info{};

    // 1. What the terms share: pawn attacks, the squares that count for
    // mobility (not held by a side's own pawns or king, not attacked by
    // enemy pawns), and the zones around the kings.
    for (Color c : {kWhite, kBlack}) info.pawnAttacks[c] = PawnAttacksBB(c, pos.Pieces(c, kPawn));
    for (Color c : {kWhite, kBlack}) {
        info.mobilityArea[c] = ~(pos.Pieces(c, kPawn, kKing) | info.pawnAttacks[~c]);
        const Square ksq = pos.KingSquare(c);
        info.kingZone[c] = Attacks.king[ksq] | SquareBB(ksq);
    }

    // 2. Material and piece-square values, kept by the position.
    Score score = pos.PsqScore();

    // 3. Pawn structure.
    score += EvaluatePawns(pos, kWhite) - EvaluatePawns(pos, kBlack);

    // 4. Pieces: mobility, rooks on files, the bishop pair.
    score +=
        EvaluatePieces<kKnight>(pos, kWhite, info) - EvaluatePieces<kKnight>(pos, kBlack, info);
    score +=
        EvaluatePieces<kBishop>(pos, kWhite, info) - EvaluatePieces<kBishop>(pos, kBlack, info);
    score += EvaluatePieces<kRook>(pos, kWhite, info) - EvaluatePieces<kRook>(pos, kBlack, info);
    score += EvaluatePieces<kQueen>(pos, kWhite, info) - EvaluatePieces<kQueen>(pos, kBlack, info);
    if (MoreThanOne(pos.Pieces(kWhite, kBishop))) score += kParams.bishopPair;
    if (MoreThanOne(pos.Pieces(kBlack, kBishop))) score -= kParams.bishopPair;

    // 5. King safety.
    score += EvaluateKing(pos, kWhite, info) - EvaluateKing(pos, kBlack, info);

    // 6. The side to move's tempo.
    score += pos.SideToMove() == kWhite ? kParams.tempo : -kParams.tempo;

    // 7. The blend by phase, scaled toward a draw where the side ahead
    // cannot win on material, from the side to move's point of view.
    const int phase = pos.Phase() < kPhaseMax ? pos.Phase() : kPhaseMax;
    const int mg = MgValue(score), eg = EgValue(score);
    int value = (mg * phase + eg * (kPhaseMax - phase)) / kPhaseMax;
    if (eg != 0) value = value * ScaleFactor(pos, eg > 0 ? kWhite : kBlack) / 64;
    return pos.SideToMove() == kWhite ? value : -value;
}

}  // namespace velmorant::strong
