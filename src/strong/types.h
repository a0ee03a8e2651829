// The strong core's vocabulary: colours, pieces, squares, 16-bit moves,
// castling rights, search scores and the S(mg, eg) pairs of the evaluation.
//
// Floor: the strong core, above the classical search and below the driver.
// It keeps its own position, generator, evaluation, table and search, and
// uses nothing of the floors below it; it never prints.
#pragma once

#include <cstdint>

namespace velmorant::strong {

using Bitboard = std::uint64_t;  // bit n is square n
using Key = std::uint64_t;       // Zobrist key of a position or of its pawns

// ---------------------------------------------------------------------------
// Colours, piece types and pieces
// ---------------------------------------------------------------------------

enum Color : int { kWhite, kBlack };
constexpr int kColors = 2;
constexpr Color operator~(Color c) {
    return Color(c ^ 1);
}

enum PieceType : int { kNoPieceType, kPawn, kKnight, kBishop, kRook, kQueen, kKing };
constexpr int kPieceTypes = 7;  // index 0 of the type bitboards holds every piece

// A piece is its colour times eight plus its type, so that both read off
// with a shift and a mask.
enum Piece : int {
    kNoPiece,
    kWPawn = 1,
    kWKnight,
    kWBishop,
    kWRook,
    kWQueen,
    kWKing,
    kBPawn = 9,
    kBKnight,
    kBBishop,
    kBRook,
    kBQueen,
    kBKing,
};
constexpr int kPieceCodes = 16;

constexpr Piece MakePiece(Color c, PieceType pt) {
    return Piece((c << 3) + pt);
}
constexpr Color ColorOf(Piece p) {
    return Color(p >> 3);
}
constexpr PieceType TypeOf(Piece p) {
    return PieceType(p & 7);
}

// ---------------------------------------------------------------------------
// Squares
// ---------------------------------------------------------------------------

// a1 = 0, b1 = 1, ..., h8 = 63.
// clang-format off
enum Square : int {
    kA1, kB1, kC1, kD1, kE1, kF1, kG1, kH1,
    kA2, kB2, kC2, kD2, kE2, kF2, kG2, kH2,
    kA3, kB3, kC3, kD3, kE3, kF3, kG3, kH3,
    kA4, kB4, kC4, kD4, kE4, kF4, kG4, kH4,
    kA5, kB5, kC5, kD5, kE5, kF5, kG5, kH5,
    kA6, kB6, kC6, kD6, kE6, kF6, kG6, kH6,
    kA7, kB7, kC7, kD7, kE7, kF7, kG7, kH7,
    kA8, kB8, kC8, kD8, kE8, kF8, kG8, kH8,
    kNoSquare
};
// clang-format on
constexpr int kSquares = 64;

constexpr int FileOf(int sq) {
    return sq & 7;
}
constexpr int RankOf(int sq) {
    return sq >> 3;
}
constexpr Square MakeSquare(int file, int rank) {
    return Square(rank * 8 + file);
}
// The rank of a square as seen from a colour's side of the board (0 = home).
constexpr int RelativeRank(Color c, int sq) {
    return c == kWhite ? RankOf(sq) : 7 - RankOf(sq);
}
// The square mirrored across the middle of the board (a1 <-> a8).
constexpr Square FlipRank(int sq) {
    return Square(sq ^ 56);
}
// One step forward for a colour's pawns.
constexpr int PawnPush(Color c) {
    return c == kWhite ? 8 : -8;
}

// ---------------------------------------------------------------------------
// Castling rights
// ---------------------------------------------------------------------------

// One bit per right; a position holds their union.
enum CastlingRight : int {
    kNoCastling = 0,
    kWhiteOO = 1,
    kWhiteOOO = 2,
    kBlackOO = 4,
    kBlackOOO = 8,
    kWhiteCastling = kWhiteOO | kWhiteOOO,
    kBlackCastling = kBlackOO | kBlackOOO,
    kAllCastling = kWhiteCastling | kBlackCastling,
};
constexpr int kCastlingCombinations = 16;

// ---------------------------------------------------------------------------
// Moves
// ---------------------------------------------------------------------------

// A move in 16 bits: from-square in bits 0-5, to-square in bits 6-11, the
// promotion piece (knight..queen, less the knight) in bits 12-13 and the kind
// in bits 14-15. Castling is written as the king's two-square step.
class Move {
public:
    enum Kind : std::uint16_t {
        kNormal = 0,
        kPromotion = 1 << 14,
        kEnPassant = 2 << 14,
        kCastling = 3 << 14,
    };

    // Left unset, as the move lists are filled before they are read; Move{}
    // and Move::None() are the empty move.
    Move() = default;
    constexpr explicit Move(std::uint16_t raw) : raw_(raw) {}
    constexpr Move(int from, int to, Kind kind = kNormal, PieceType promotion = kKnight)
        : raw_(std::uint16_t(kind | ((promotion - kKnight) << 12) | (to << 6) | from)) {}

    constexpr Square From() const { return Square(raw_ & 63); }
    constexpr Square To() const { return Square((raw_ >> 6) & 63); }
    constexpr Kind Type() const { return Kind(raw_ & (3 << 14)); }
    constexpr PieceType Promotion() const { return PieceType(((raw_ >> 12) & 3) + kKnight); }
    constexpr std::uint16_t Raw() const { return raw_; }
    // Neither the empty move nor the null move: one that goes somewhere.
    constexpr bool IsOk() const { return From() != To(); }

    constexpr bool operator==(const Move&) const = default;
    constexpr explicit operator bool() const { return raw_ != 0; }

    static constexpr Move None() { return Move(std::uint16_t(0)); }
    static constexpr Move Null() { return Move(std::uint16_t(65)); }  // b1 to b1

private:
    std::uint16_t raw_;
};

// ---------------------------------------------------------------------------
// Search scores
// ---------------------------------------------------------------------------

// Centipawns from the side to move's point of view. A mate at ply p from the
// root scores kMate - p for the side that mates.
constexpr int kMaxPly = 128;  // deepest ply a search may reach
constexpr int kDraw = 0;
constexpr int kMate = 32000;
constexpr int kInfinite = 32001;                // beyond every score
constexpr int kNoValue = 32002;                 // a table entry without a static evaluation
constexpr int kMateInMaxPly = kMate - kMaxPly;  // a score at least this is a mate found

constexpr int MateIn(int ply) {
    return kMate - ply;
}
constexpr int MatedIn(int ply) {
    return -kMate + ply;
}

// ---------------------------------------------------------------------------
// Evaluation pairs
// ---------------------------------------------------------------------------

// A middlegame and an endgame weight packed in one int: the endgame value in
// the upper half, the middlegame one in the lower, so that sums of pairs are
// one addition. Blended by the game phase at the end of the evaluation.
enum Score : int { kZeroScore = 0 };

constexpr Score S(int mg, int eg) {
    return Score(int(unsigned(eg) << 16) + mg);
}
constexpr int MgValue(Score s) {
    return std::int16_t(std::uint16_t(unsigned(s)));
}
constexpr int EgValue(Score s) {
    return std::int16_t(std::uint16_t((unsigned(s) + 0x8000) >> 16));
}
constexpr Score operator+(Score a, Score b) {
    return Score(int(a) + int(b));
}
constexpr Score operator-(Score a, Score b) {
    return Score(int(a) - int(b));
}
constexpr Score operator-(Score a) {
    return Score(-int(a));
}
constexpr Score operator*(Score a, int n) {
    return Score(int(a) * n);
}
constexpr Score& operator+=(Score& a, Score b) {
    return a = a + b;
}
constexpr Score& operator-=(Score& a, Score b) {
    return a = a - b;
}

}  // namespace velmorant::strong
