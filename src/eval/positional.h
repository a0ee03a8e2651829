// SpaceEval: the positional half of the static score. One pass over the men of
// each side scores placement, mobility, outposts, files, diagonals and the
// piece-dependent passed-pawn terms, and fills the attack maps that the king
// safety and endgame terms use afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace velmorant {

// ---------------------------------------------------------------------------
// Constant tables, from White's side; Black reads them mirrored (s ^ 56,
// rank index 7 - r).
// ---------------------------------------------------------------------------

extern const int PawnTableMid[64];         // pawn placement with pieces on the board
extern const int PawnTableEnd[64];         // pawn placement once the enemy pieces thin out
extern const int CentreWeight[64];         // 1 on the rim up to 4 in the centre
extern const int KnightOutpost[64];        // outpost squares of knights (half for bishops)
extern const int ConnectedPasserBonus[8];  // by rank index
extern const int ProtectedPasserBonus[8];  // by rank index
extern const int RookOpenFile[8];          // by file
extern const int RookHalfOpenFile[8];      // by file
extern const int KnightTropism[8];         // by king distance
extern const int BishopTropism[8];         // by king distance
extern const int RookTropism[8];           // by king distance
extern const int QueenTropism[8];          // by king distance
extern const int DiagonalWeight[27];       // by diagonal number, after its length

// Penalty of a knight or bishop walled in on the enemy's seventh rank.
constexpr int TrappedPiecePenalty = 1625;

// ---------------------------------------------------------------------------
// Results and working data of the last SpaceEval
// ---------------------------------------------------------------------------

extern int WhiteSpaceValue;  // positional sum in White's favour
extern int BlackSpaceValue;  // positional sum in Black's favour

// How many men of one colour reach each square, counted in binary across
// five sets of squares: bit n of plane k is bit k of square n's count. Adding
// the squares one man reaches is a few logical operations for all 64 squares.
struct AttackCounts {
    std::uint64_t plane[5];

    void Clear() { plane[0] = plane[1] = plane[2] = plane[3] = plane[4] = 0; }
    // One more man reaches each square of the set.
    void Add(std::uint64_t squares) {
        for (std::uint64_t& bits : plane) {
            if (squares == 0) return;
            const std::uint64_t carry = bits & squares;
            bits ^= squares;
            squares = carry;
        }
    }
    // The count on one square.
    int On(int square) const {
        int count = 0;
        for (int k = 0; k < 5; k++) count |= static_cast<int>((plane[k] >> square) & 1) << k;
        return count;
    }
    // The squares at least one man reaches: those whose count is worth reading.
    std::uint64_t Reached() const { return plane[0] | plane[1] | plane[2] | plane[3] | plane[4]; }
};

extern AttackCounts WAttacks;  // white pieces and king reaching each square
extern AttackCounts BAttacks;  // black pieces and king reaching each square
extern int WTropism;           // closeness of White's pieces to the black king
extern int BTropism;           // closeness of Black's pieces to the white king
extern int WMajorsOn7th;       // white rooks and queens on the seventh rank
extern int BMajorsOn2nd;       // black rooks and queens on the second rank
extern int WKingSquare;        // the white king, read at the start
extern int BKingSquare;        // the black king, read at the start

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// King distance: the larger of the file and the rank difference, looked up
// in a table the compiler fills (the tropism terms ask for it of every piece).
inline constexpr auto kKingDistance = [] {
    std::array<std::array<std::uint8_t, 64>, 64> table{};
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            const int df = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
            const int dr = (a >> 3) > (b >> 3) ? (a >> 3) - (b >> 3) : (b >> 3) - (a >> 3);
            table[a][b] = static_cast<std::uint8_t>(df > dr ? df : dr);
        }
    }
    return table;
}();

inline int Distance(int a, int b) {
    return kKingDistance[a][b];
}

// Fills WhiteSpaceValue and BlackSpaceValue for the position of the last
// PostEval that did not stop early; castle is the castling mask of the node.
void SpaceEval(int castle);

}  // namespace velmorant
