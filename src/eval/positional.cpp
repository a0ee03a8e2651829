#include "eval/positional.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/geometry.h"
#include "eval/kingsafety.h"
#include "eval/material.h"
#include "eval/piecesquare.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Constant tables (White's side, a1 first, one rank per row)
// ---------------------------------------------------------------------------

const int PawnTableMid[64] = {
    0, 0,  0,  0,   0,   0,  0,  0,  //
    0, 0,  0,  -40, -40, 0,  0,  0,  //
    1, 2,  3,  -10, -10, 3,  2,  1,  //
    2, 4,  6,  8,   8,   6,  4,  2,  //
    3, 6,  9,  12,  12,  9,  6,  3,  //
    4, 8,  12, 16,  16,  12, 8,  4,  //
    5, 10, 15, 20,  20,  15, 10, 5,  //
    0, 0,  0,  0,   0,   0,  0,  0,  //
};

const int PawnTableEnd[64] = {
    0,  0,  0,  0,   0,   0,  0,  0,   //
    0,  0,  0,  -80, -80, 0,  0,  0,   //
    2,  4,  6,  -20, -20, 6,  4,  2,   //
    4,  8,  12, 16,  16,  12, 8,  4,   //
    6,  12, 18, 24,  24,  18, 12, 6,   //
    8,  16, 24, 32,  32,  24, 16, 8,   //
    10, 20, 30, 40,  40,  30, 20, 10,  //
    0,  0,  0,  0,   0,   0,  0,  0,   //
};

const int CentreWeight[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 2, 2, 2, 2, 2, 2, 1,  //
    1, 2, 3, 3, 3, 3, 2, 1,  //
    1, 2, 3, 4, 4, 3, 2, 1,  //
    1, 2, 3, 4, 4, 3, 2, 1,  //
    1, 2, 3, 3, 3, 3, 2, 1,  //
    1, 2, 2, 2, 2, 2, 2, 1,  //
    1, 1, 1, 1, 1, 1, 1, 1,  //
};

const int KnightOutpost[64] = {
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  24, 24, 0,  0, 0,  //
    0, 0, 30, 36, 36, 30, 0, 0,  //
    0, 0, 30, 48, 48, 30, 0, 0,  //
    0, 0, 12, 24, 24, 12, 0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
};

const int ConnectedPasserBonus[8] = {0, 81, 168, 360, 720, 1440, 3420, 0};
const int ProtectedPasserBonus[8] = {0, 0, 126, 330, 630, 960, 1890, 0};
const int RookOpenFile[8] = {15, 30, 45, 60, 60, 45, 30, 15};
const int RookHalfOpenFile[8] = {7, 15, 22, 30, 30, 22, 15, 7};
const int KnightTropism[8] = {0, 30, 30, 20, 10, 0, 0, 0};
const int BishopTropism[8] = {0, 30, 30, 20, 10, 0, 0, 0};
const int RookTropism[8] = {0, 30, 30, 20, 10, 0, 0, 0};
const int QueenTropism[8] = {0, 40, 40, 20, 10, 0, 0, 0};
const int DiagonalWeight[27] = {0, 4, 3, 2, 1, 1, 0, 0, 3, 2, 1, 1, 0, 0,
                                0, 0, 1, 1, 2, 3, 4, 3, 2, 1, 1, 0, 0};

// ---------------------------------------------------------------------------
// Results and working data
// ---------------------------------------------------------------------------

int WhiteSpaceValue;
int BlackSpaceValue;
AttackCounts WAttacks;
AttackCounts BAttacks;
int WTropism;
int BTropism;
int WMajorsOn7th;
int BMajorsOn2nd;
int WKingSquare;
int BKingSquare;

namespace {

// Bonuses of the per-piece terms.
constexpr int kMobilityHit = 2;           // a mobility square holding an enemy piece
constexpr int kBlockadeKnight = 60;       // enemy knight stopping a passed pawn
constexpr int kBlockadeBishop = 40;       // enemy bishop stopping a passed pawn
constexpr int kPressOnBackwardPawn = 30;  // minor piece on d6/e6 in front of d7/e7
constexpr int kFianchetto = 100;
constexpr int kRookOnIsolatedFile = 70;  // against an isolated enemy pawn, own file clear
constexpr int kRookOnWeakFile = 60;      // against a weak enemy pawn, own file clear
constexpr int kRookHemmed = 10;
constexpr int kRookBehindPasser = 100;
constexpr int kRookBehindPassers = 50;
constexpr int kQueenOnPasserFile = 50;
constexpr int kQueenOnPassersFile = 25;

// Everything a piece of one colour reads and writes, seen from its side.
// Squares named in the terms are White's; kFlip maps them for Black.
template <int kColour>
struct View {
    static constexpr bool kWhiteSide = kColour == kWhite;
    static constexpr int kFlip = kWhiteSide ? 0 : 56;
    static constexpr int kForward = kWhiteSide ? 8 : -8;
    static constexpr int kOwnPawn = kWhiteSide ? WPAWN : BPAWN;
    static constexpr int kEnemyPawn = kWhiteSide ? BPAWN : WPAWN;
    static constexpr int kEnemyKnight = kWhiteSide ? BKNIGHT : WKNIGHT;
    static constexpr int kEnemyBishop = kWhiteSide ? BBISHOP : WBISHOP;

    static int& Space() { return kWhiteSide ? WhiteSpaceValue : BlackSpaceValue; }
    static int& EnemySpace() { return kWhiteSide ? BlackSpaceValue : WhiteSpaceValue; }
    static AttackCounts& Attacks() { return kWhiteSide ? WAttacks : BAttacks; }
    static int& Tropism() { return kWhiteSide ? WTropism : BTropism; }
    static int& Majors() { return kWhiteSide ? WMajorsOn7th : BMajorsOn2nd; }
    static int EnemyKing() { return kWhiteSide ? BKingSquare : WKingSquare; }
    static int OwnKing() { return kWhiteSide ? WKingSquare : BKingSquare; }
    static std::uint64_t OwnPawns() { return kWhiteSide ? WPawnSet : BPawnSet; }
    static const int* OwnPawnFiles() { return kWhiteSide ? WPawnFiles : BPawnFiles; }
    static const int* EnemyPawnFiles() { return kWhiteSide ? BPawnFiles : WPawnFiles; }
    static const int* OwnPassedOnFile() { return kWhiteSide ? WPassedOnFile : BPassedOnFile; }
    static int OwnPassedCount() { return kWhiteSide ? WPassedCount : BPassedCount; }
    static const int* EnemyIsolated() { return kWhiteSide ? BIsolatedFile : WIsolatedFile; }
    static const int* EnemyWeak() { return kWhiteSide ? BWeakPawnFile : WWeakPawnFile; }
    static int EnemyPieces() {
        return kWhiteSide ? BKnights + BBishops + BRooks + BQueens
                          : WKnights + WBishops + WRooks + WQueens;
    }
    static std::uint64_t OwnMen() { return kWhiteSide ? WManSet : BManSet; }
    static std::uint64_t EnemyMen() { return kWhiteSide ? BManSet : WManSet; }
    // An enemy pawn on the square that is `whiteSquare` from this side's view.
    static bool EnemyPawnOn(int whiteSquare) { return Board[whiteSquare ^ kFlip] == kEnemyPawn; }
};

// The squares of CentreWeight 2 or more, 3 or more and 4, so that the
// weights of a set of squares add up with four counts of its squares.
struct CentreRings {
    std::uint64_t atLeast[5];  // index 2 to 4 used
};

const CentreRings kCentreRings = [] {
    CentreRings rings{};
    for (int s = 0; s < 64; s++)
        for (int w = 2; w <= CentreWeight[s]; w++) rings.atLeast[w] |= std::uint64_t{1} << s;
    return rings;
}();

int CentreWeightOf(std::uint64_t squares) {
    return PopCount(squares) + PopCount(squares & kCentreRings.atLeast[2]) +
           PopCount(squares & kCentreRings.atLeast[3]) +
           PopCount(squares & kCentreRings.atLeast[4]);
}

// The squares left and right of each square on its rank (one on the edge).
constexpr auto kSquaresBeside = [] {
    std::array<std::uint64_t, 64> beside{};
    for (int s = 0; s < 64; s++) {
        if (s % 8 != 0) beside[s] |= std::uint64_t{1} << (s - 1);
        if (s % 8 != 7) beside[s] |= std::uint64_t{1} << (s + 1);
    }
    return beside;
}();

// Mobility over the squares a piece reaches (for a slider each ray up to and
// including the first piece of either colour): their centre weights, and
// more for enemy men standing on them. The squares count as attacked.
template <int kColour>
int Mobility(std::uint64_t reach) {
    using V = View<kColour>;
    V::Attacks().Add(reach);
    return CentreWeightOf(reach) + kMobilityHit * PopCount(reach & V::EnemyMen());
}

// Open and half-open files for rooks and queens.
template <int kColour>
int FileBonus(int f) {
    using V = View<kColour>;
    bool own = V::OwnPawnFiles()[f] != 0, enemy = V::EnemyPawnFiles()[f] != 0;
    if (!own && !enemy) return RookOpenFile[f];
    if (!own || !enemy) return RookHalfOpenFile[f];
    return 0;
}

// Long diagonals that hold pawns are the ones worth holding.
int DiagonalBonus(int s) {
    int bonus = 0;
    for (int n : {DiagonalNumber[s][1], DiagonalNumber[s][0]}) {
        if (DiagonalMask[n] & AllPawnSet) bonus += DiagonalWeight[n];
    }
    return bonus;
}

// A minor piece on d6 or e6 that holds back the pawn on d7 or e7.
template <int kColour>
bool PressesBackwardPawn(int rs) {
    using V = View<kColour>;
    return (rs == D6 && V::EnemyPawnOn(D7)) || (rs == E6 && V::EnemyPawnOn(E7));
}

// The outpost value of a square no enemy pawn can challenge; the seventh
// rank is taken without the test.
template <int kColour>
int Outpost(int s, int rs) {
    using V = View<kColour>;
    int value = KnightOutpost[rs];
    if (value == 0 || RankOf(rs) == 6) return value;
    const int fwd = V::kForward;
    for (int t : {s + fwd - 1, s + fwd + 1, s + 2 * fwd - 1, s + 2 * fwd + 1}) {
        if (Board[t] == V::kEnemyPawn) return 0;
    }
    return value;
}

// 1-4. Pawn: placement, and for a file with a passed pawn the blockade by
// an enemy minor piece and the connected or protected passer bonus.
template <int kColour>
void ScorePawn(int s, const int* placement, int ownScale, int enemyScale) {
    using V = View<kColour>;
    const int rs = s ^ V::kFlip, f = FileOf(s), r = RankOf(rs);
    V::Space() += placement[rs];
    const int* passedOnFile = V::OwnPassedOnFile();
    if (passedOnFile[f] == 0) return;

    int ahead = Board[s + V::kForward];
    if (ahead == V::kEnemyKnight)
        V::EnemySpace() += kBlockadeKnight;
    else if (ahead == V::kEnemyBishop)
        V::EnemySpace() += kBlockadeBishop;

    if ((V::OwnPawns() & NeighbourMask[s]) == 0) return;
    bool connected = (f > 0 && passedOnFile[f - 1]) || (f < 7 && passedOnFile[f + 1]);
    if (connected) {
        V::Space() += (ConnectedPasserBonus[r] * ownScale) / enemyScale;
    } else if ((f > 0 && Board[s - V::kForward - 1] == V::kOwnPawn) ||
               (f < 7 && Board[s - V::kForward + 1] == V::kOwnPawn)) {
        V::Space() += (ProtectedPasserBonus[r] * ownScale) / enemyScale;
    }
}

// 1-6. Knight.
template <int kColour>
void ScoreKnight(int s, int code) {
    using V = View<kColour>;
    const int rs = s ^ V::kFlip;
    int& space = V::Space();
    space += PieceSquareTable[code][s];
    V::Tropism() += KnightTropism[Distance(s, V::EnemyKing())];
    if (PressesBackwardPawn<kColour>(rs)) space += kPressOnBackwardPawn;
    // Trapped on the seventh rank (one rank test spares the others the four
    // square tests).
    auto p = V::EnemyPawnOn;
    if (RankOf(rs) == 6 &&
        ((rs == H7 && p(G7) && (p(H6) || p(F6))) || (rs == G7 && p(H7) && p(F7) && p(G6)) ||
         (rs == A7 && p(B7) && (p(A6) || p(C6))) || (rs == B7 && p(A7) && p(C7) && p(B6))))
        space -= TrappedPiecePenalty;
    space += Outpost<kColour>(s, rs);
    space += Mobility<kColour>(KnightBits[s]);
}

// 1-8. Bishop.
template <int kColour>
void ScoreBishop(int s, int code) {
    using V = View<kColour>;
    const int rs = s ^ V::kFlip;
    int& space = V::Space();
    space += PieceSquareTable[code][s];
    const int king = V::OwnKing() ^ V::kFlip;
    if (rs == G2 && (king == F1 || king == G1 || king == H1)) space += kFianchetto;
    if (rs == B2 && (king == A1 || king == B1 || king == C1)) space += kFianchetto;
    if (PressesBackwardPawn<kColour>(rs)) space += kPressOnBackwardPawn;
    V::Tropism() += BishopTropism[Distance(s, V::EnemyKing())];
    auto p = V::EnemyPawnOn;
    if ((rs == H7 && p(F7) && (p(G7) || p(G6))) || (rs == A7 && p(C7) && (p(B7) || p(B6))))
        space -= TrappedPiecePenalty;
    space += Outpost<kColour>(s, rs) >> 1;
    space += DiagonalBonus(s);
    space += Mobility<kColour>(BishopAttacks(s, WManSet | BManSet));
}

// 1-8. Rook.
template <int kColour>
void ScoreRook(int s, int code) {
    using V = View<kColour>;
    const int rs = s ^ V::kFlip, f = FileOf(s);
    int& space = V::Space();
    space += PieceSquareTable[code][s];
    V::Tropism() += RookTropism[Distance(s, V::EnemyKing())];
    if (RankOf(rs) == 6) V::Majors()++;

    // 4. A clear own file pointing at a weak enemy pawn.
    if (V::OwnPawnFiles()[f] == 0) {
        if (V::EnemyIsolated()[f]) space += kRookOnIsolatedFile;
        if (V::EnemyWeak()[f]) space += kRookOnWeakFile;
    }

    // 5. Hemmed in by the pieces beside it (the board edge counts as one):
    // no empty square beside it on its rank.
    if ((kSquaresBeside[s] & ~(WManSet | BManSet)) == 0) space -= kRookHemmed;

    // 6. Behind its passed pawn. White wants some pawn of the file above the
    // rook; Black wants every pawn of the file below it.
    if (V::OwnPassedCount() > 0) {
        const std::uint64_t filePawns = V::OwnPawns() & FileMask[f];
        bool behind = V::kWhiteSide ? filePawns > SquareBit[s] : filePawns < SquareBit[s];
        if (behind) {
            int passers = V::OwnPassedOnFile()[f];
            if (passers == 1)
                space += kRookBehindPasser;
            else if (passers >= 2)
                space += kRookBehindPassers;
        }
    }

    space += FileBonus<kColour>(f);
    space += Mobility<kColour>(RookAttacks(s, WManSet | BManSet));
}

// 1-7. Queen.
template <int kColour>
void ScoreQueen(int s, int code) {
    using V = View<kColour>;
    const int rs = s ^ V::kFlip, f = FileOf(s);
    int& space = V::Space();
    space += PieceSquareTable[code][s];
    V::Tropism() += QueenTropism[Distance(s, V::EnemyKing())];
    if (RankOf(rs) == 6) V::Majors()++;
    if (V::OwnPassedCount() > 0) {
        int passers = V::OwnPassedOnFile()[f];
        if (passers == 1)
            space += kQueenOnPasserFile;
        else if (passers >= 2)
            space += kQueenOnPassersFile;
    }
    space += FileBonus<kColour>(f);
    space += DiagonalBonus(s);
    space += Mobility<kColour>(QueenAttacks(s, WManSet | BManSet));
}

// The king only marks the squares it guards.
template <int kColour>
void ScoreKing(int s) {
    View<kColour>::Attacks().Add(KingBits[s]);
}

template <int kColour>
void ScorePiece(int s, int code) {
    switch (kColour == kWhite ? code : code - BPAWN) {
        case WKNIGHT:
            ScoreKnight<kColour>(s, code);
            break;
        case WBISHOP:
            ScoreBishop<kColour>(s, code);
            break;
        case WROOK:
            ScoreRook<kColour>(s, code);
            break;
        case WQUEEN:
            ScoreQueen<kColour>(s, code);
            break;
        default:
            break;
    }
}

// Every man of one colour once: the pawns (with the placement table the
// enemy's remaining pieces call for), the other pieces, the king.
template <int kColour>
void ScoreMen(int ownScale, int enemyScale) {
    using V = View<kColour>;
    const int* placement = V::EnemyPieces() < 3 ? PawnTableEnd : PawnTableMid;
    if (V::OwnPassedCount() == 0) {
        // No passed pawn: placement is all there is to a pawn.
        for (std::uint64_t pawns = V::OwnPawns(); pawns != 0; pawns &= pawns - 1)
            V::Space() += placement[LowestSquare(pawns) ^ V::kFlip];
    } else {
        for (std::uint64_t pawns = V::OwnPawns(); pawns != 0; pawns &= pawns - 1)
            ScorePawn<kColour>(LowestSquare(pawns), placement, ownScale, enemyScale);
    }
    const int king = V::OwnKing();
    std::uint64_t pieces = V::OwnMen() & ~V::OwnPawns() & ~SquareBit[king];
    for (; pieces != 0; pieces &= pieces - 1) {
        const int s = LowestSquare(pieces);
        ScorePiece<kColour>(s, Board[s]);
    }
    ScoreKing<kColour>(king);
}

}  // namespace

void SpaceEval(int castle) {
    // 1. Fresh sums, attack maps and counters; the two kings.
    WhiteSpaceValue = BlackSpaceValue = 0;
    WAttacks.Clear();
    BAttacks.Clear();
    WTropism = BTropism = WMajorsOn7th = BMajorsOn2nd = 0;
    WKingSquare = WPieceList[KingSlot];
    BKingSquare = BPieceList[KingSlot];
    const int wScale = (WPieceMaterial >> 10) + 1;
    const int bScale = (BPieceMaterial >> 10) + 1;

    // 2-3. Every man once, from the sets of the last PostEval.
    ScoreMen<kWhite>(wScale, bScale);
    ScoreMen<kBlack>(bScale, wScale);

    // 4. King safety and endgame terms.
    SpaceEvalClosing(castle);
}

}  // namespace velmorant
