// Material sums, the piece counts and pawn data of the last evaluation, and
// PostEval: the structural half of the static score (pawn structure,
// development, king shelter and castling).
#pragma once

#include <cstdint>

namespace velmorant {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

// How far outside the window the material term may lie before the
// evaluation stops early.
constexpr int LazyMargin = 2300;

// Penalty of an isolated pawn file, by file a..h.
extern const int IsolatedPenalty[8];
// Base bonus of a passed pawn by rank index, from White's side.
extern const int PassedPawnBonus[8];

// ---------------------------------------------------------------------------
// Results of the last PostEval
// ---------------------------------------------------------------------------

extern int WhiteValue;           // White's material, king (10000) included
extern int BlackValue;           // Black's material, king included
extern int WPieceMaterial;       // White's knights, bishops, rooks and queens
extern int BPieceMaterial;       // Black's knights, bishops, rooks and queens
extern int EvalWPawns;           // white pawns, copied from PieceCount
extern int EvalBPawns;           // black pawns, copied from PieceCount
extern int WhiteStructureValue;  // White's structural total of the last full PostEval
extern int BlackStructureValue;  // Black's structural total of the last full PostEval

extern std::uint64_t WPawnSet;    // squares of the white pawns
extern std::uint64_t BPawnSet;    // squares of the black pawns
extern std::uint64_t AllPawnSet;  // squares of all pawns
extern std::uint64_t WManSet;     // squares of every white man, pawns and king included
extern std::uint64_t BManSet;     // squares of every black man
extern int WPawnFiles[8];         // white pawns on each file
extern int BPawnFiles[8];         // black pawns on each file
extern int WPassedList[16];       // white passed pawns, from a1 upwards
extern int BPassedList[16];       // black passed pawns, from a1 upwards
extern int WPassedCount;          // entries of WPassedList
extern int BPassedCount;          // entries of BPassedList
extern int WPassedOnFile[8];      // white passed pawns on each file
extern int BPassedOnFile[8];      // black passed pawns on each file
extern int WIsolatedFile[8];      // 1 where White's pawns on the file are isolated
extern int BIsolatedFile[8];      // 1 where Black's pawns on the file are isolated
extern int WWeakPawnFile[8];      // 1 where a white pawn is unpassed and without neighbours
extern int BWeakPawnFile[8];      // 1 where a black pawn is unpassed and without neighbours

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// The material term of one side: own x 32 / (other + 1) + own - other - 32.
// It is -1 with equal material and grows as the side ahead trades down.
inline int MaterialTerm(int own, int other) {
    return (own * 32) / (other + 1) + own - other - 32;
}

// Sums the material of both piece lists into WhiteValue and BlackValue and
// returns the balance for side (0 White, otherwise Black).
int MaterialCount(int side);

// Fills PieceCount (and the census counters) from the board, as the search
// does before it starts. The evaluation outside a search calls it first.
void RefreshPieceCount();

// Structural score for side (0 White, otherwise Black) with the castling
// mask castle; returns 0 at once when the material term lies more than
// LazyMargin outside (alpha, beta). Leaves the material sums, piece counts
// and pawn data for SpaceEval.
int PostEval(int side, int castle, int alpha, int beta);

}  // namespace velmorant
