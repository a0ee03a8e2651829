#include "eval/kingsafety.h"

#include "board/bitboard.h"
#include "board/board.h"
#include "board/geometry.h"
#include "eval/material.h"
#include "eval/positional.h"

namespace velmorant {

const int KingTableMid[64] = {
    8,  8,  6,  4,  4,  6,  8,  8,   //
    6,  5,  4,  3,  3,  4,  5,  6,   //
    4,  3,  2,  1,  1,  2,  3,  4,   //
    3,  2,  1,  0,  0,  1,  2,  3,   //
    -3, -2, -1, 0,  0,  -1, -2, -3,  //
    -4, -3, -2, -1, -1, -2, -3, -4,  //
    -6, -5, -4, -3, -3, -4, -5, -6,  //
    -8, -8, -6, -4, -4, -6, -8, -8,  //
};

const int KingTableEnd[64] = {
    0,  12, 24, 36, 36, 24, 12, 0,   //
    12, 24, 36, 48, 48, 36, 24, 12,  //
    24, 36, 48, 64, 64, 48, 36, 24,  //
    36, 48, 64, 96, 96, 64, 48, 36,  //
    36, 48, 64, 96, 96, 64, 48, 36,  //
    24, 36, 48, 64, 64, 48, 36, 24,  //
    12, 24, 36, 48, 48, 36, 24, 12,  //
    0,  12, 24, 36, 36, 24, 12, 0,   //
};

int WKingDanger;
int BKingDanger;

namespace {

constexpr int kNoPawns = 30;
constexpr int kPassedFilePressure = 5;
constexpr int kBishopPair = 15;
constexpr int kMajorsOnSeventh = 50;
constexpr int kEarlyRookPawn = 100;
constexpr int kBareKing = 800;
constexpr int kKingOnOpenFile = 350;
constexpr int kKingOnHalfOpenFile = 220;
constexpr int kKingPawnCoverUnit = 600;
constexpr int kKingSquareAttacked = 50;

// The safety of one colour's king, from its side; squares named are White's.
template <int kColour>
void ScoreKingSafety(int castle) {
    constexpr bool kWhiteSide = kColour == kWhite;
    constexpr int kFlip = kWhiteSide ? 0 : 56;
    int& space = kWhiteSide ? WhiteSpaceValue : BlackSpaceValue;
    int& danger = kWhiteSide ? WKingDanger : BKingDanger;
    const int* ownFiles = kWhiteSide ? WPawnFiles : BPawnFiles;
    const int* enemyFiles = kWhiteSide ? BPawnFiles : WPawnFiles;
    const AttackCounts& ownAttacks = kWhiteSide ? WAttacks : BAttacks;
    const AttackCounts& enemyAttacks = kWhiteSide ? BAttacks : WAttacks;
    const int k = kWhiteSide ? WKingSquare : BKingSquare;
    const int rk = k ^ kFlip;
    const int f = FileOf(k);
    const int n = kWhiteSide ? BKnights + BBishops + BRooks + BQueens
                             : WKnights + WBishops + WRooks + WQueens;

    // Few enemy pieces left: the king belongs in the centre.
    if (n < 5) {
        space += KingTableEnd[k];
        return;
    }
    space += KingTableMid[rk];

    // 1. An open or half-open file through the king.
    if (ownFiles[f] == 0 && enemyFiles[f] == 0) {
        space -= kKingOnOpenFile;
        danger = 2;
    } else if (ownFiles[f] == 0 || enemyFiles[f] == 0) {
        space -= kKingOnHalfOpenFile;
        danger = 2;
    }

    // 2. The cover unit grows with the enemy pieces.
    const int unit = 8 - n > 1 ? kKingPawnCoverUnit / (8 - n) : kKingPawnCoverUnit;

    // 3. Missing own pawns on the neighbouring files.
    if (f < 7 && ownFiles[f + 1] == 0) {
        space -= unit;
        danger++;
    }
    if (f > 0 && ownFiles[f - 1] == 0) {
        space -= unit;
        danger++;
    }

    // 4. A king that may still castle short wants its g- and h-pawns; one
    // that may not should be on g1 early in the game.
    if (castle & (kWhiteSide ? 1 : 4)) {
        if (ownFiles[7] == 0 || ownFiles[6] == 0) {
            space -= unit;
            danger++;
        }
    } else if (GameLength < 30 && rk != G1) {
        space -= unit;
    }

    // 5. Squares around a king at home that the enemy controls.
    // They are the squares beside the king and the three in front of it:
    // its neighbours less the rank behind. Only those the enemy reaches are
    // counted, each read off the attack counts.
    if (RankOf(rk) < 3) {
        const int rankStart = k & ~7;
        const std::uint64_t notBehind =
            kWhiteSide ? ~std::uint64_t{0} << rankStart : ~std::uint64_t{0} >> (56 - rankStart);
        std::uint64_t pressed = KingBits[k] & notBehind & enemyAttacks.Reached();
        for (; pressed != 0; pressed &= pressed - 1) {
            const int t = LowestSquare(pressed);
            const int excess = enemyAttacks.On(t) - ownAttacks.On(t);
            if (excess > 0) space -= kKingSquareAttacked * excess;
        }
    }
}

}  // namespace

void SpaceEvalClosing(int castle) {
    WKingDanger = BKingDanger = 1;
    const int wPieces = WKnights + WBishops + WRooks + WQueens;
    const int bPieces = BKnights + BBishops + BRooks + BQueens;

    // 1. No pawns at all.
    if (WPawnSet == 0) WhiteSpaceValue -= kNoPawns;
    if (BPawnSet == 0) BlackSpaceValue -= kNoPawns;

    // 2. Control of the pawns on files with a passed pawn (a pawn nobody
    // reaches adds nothing, and a side without passers has no such file).
    const std::uint64_t contested = WAttacks.Reached() | BAttacks.Reached();
    if (BPassedCount > 0) {
        for (std::uint64_t pawns = BPawnSet; pawns != 0; pawns &= pawns - 1) {
            const int q = LowestSquare(pawns);
            if (BPassedOnFile[FileOf(q)] > 0 && (contested & SquareBit[q]))
                WhiteSpaceValue += kPassedFilePressure * (WAttacks.On(q) - BAttacks.On(q));
        }
    }
    if (WPassedCount > 0) {
        for (std::uint64_t pawns = WPawnSet; pawns != 0; pawns &= pawns - 1) {
            const int q = LowestSquare(pawns);
            if (WPassedOnFile[FileOf(q)] > 0 && (contested & SquareBit[q]))
                BlackSpaceValue += kPassedFilePressure * (BAttacks.On(q) - WAttacks.On(q));
        }
    }

    // 3. Bishop pair.
    if (WBishops == 2) WhiteSpaceValue += kBishopPair;
    if (BBishops == 2) BlackSpaceValue += kBishopPair;

    // 4. Doubled majors on the seventh.
    if (WMajorsOn7th >= 2) WhiteSpaceValue += kMajorsOnSeventh;
    if (BMajorsOn2nd >= 2) BlackSpaceValue += kMajorsOnSeventh;

    // 5. Rook pawns pushed early.
    if (GameLength < 20) {
        if (Board[A4] == WPAWN) WhiteSpaceValue -= kEarlyRookPawn;
        if (Board[H4] == WPAWN) WhiteSpaceValue -= kEarlyRookPawn;
        if (Board[A5] == BPAWN) BlackSpaceValue -= kEarlyRookPawn;
        if (Board[H5] == BPAWN) BlackSpaceValue -= kEarlyRookPawn;
    }

    // 6. Against a bare king any material wins.
    if (WhiteValue > 10000 && BlackValue == 10000)
        WhiteSpaceValue += kBareKing;
    else if (BlackValue > 10000 && WhiteValue == 10000)
        BlackSpaceValue += kBareKing;

    // 7-8. Each king.
    ScoreKingSafety<kWhite>(castle);
    ScoreKingSafety<kBlack>(castle);

    // 9. Pawn races once a side has no pieces.
    if (wPieces == 0 || bPieces == 0) BlackSpaceValue += UnstoppablePawns(SideToMove);

    // 10. A queen makes the enemy king more exposed.
    if (PieceCount[WQUEEN] != 0) BKingDanger++;
    if (PieceCount[BQUEEN] != 0) WKingDanger++;

    // 11. Closeness to the enemy king, weighted by its weakness.
    WhiteSpaceValue += WTropism * BKingDanger;
    BlackSpaceValue += BTropism * WKingDanger;
}

int UnstoppablePawns(int stm) {
    // 1. White's passed pawns against the black king: out of its reach by
    // file distance, or with the king on the pawn's rank or behind it
    // (unless one rank behind with Black to move).
    int white = 0, whiteRace = 20;
    {
        const int king = BPieceList[KingSlot];
        const int kf = FileOf(king), kr = RankOf(king);
        for (int i = 0; i < WPassedCount; i++) {
            int pf = FileOf(WPassedList[i]), pr = RankOf(WPassedList[i]);
            int df = pf > kf ? pf - kf : kf - pf;
            int t = df + pr - 7;
            bool unstoppable = t > 1 || !(pr < kr || (pr - kr == 1 && stm == 1));
            if (!unstoppable) continue;
            white += UnstoppableBonus;
            if (7 - pr < whiteRace) whiteRace = 7 - pr;
        }
    }

    // 2. Black's passed pawns against the white king.
    int black = 0, blackRace = 20;
    {
        const int king = WPieceList[KingSlot];
        const int kf = FileOf(king), kr = RankOf(king);
        for (int i = 0; i < BPassedCount; i++) {
            int pf = FileOf(BPassedList[i]), pr = RankOf(BPassedList[i]);
            int df = pf > kf ? pf - kf : kf - pf;
            int t = df - pr;
            bool unstoppable = t > 1 || !(pr > kr || (kr - pr == 1 && stm == 0));
            if (!unstoppable) continue;
            black += UnstoppableBonus;
            if (pr < blackRace) blackRace = pr;
        }
    }

    // 3. Both have runners: the shorter race wins, White on a tie.
    if (white > 0 && black > 0) {
        if (blackRace < whiteRace)
            white = 0;
        else
            black = 0;
    }

    // 4. Only counts for the side whose opponent has no pieces to stop it.
    const int d = black - white;
    if (d > 0) return WKnights + WBishops + WRooks + WQueens == 0 ? d : 0;
    return BKnights + BBishops + BRooks + BQueens == 0 ? d : 0;
}

}  // namespace velmorant
