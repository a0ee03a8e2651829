// Move generation for the strong core: pseudo-legal captures, quiet moves
// and check evasions written into a caller's array, lists of legal moves,
// and perft.
#pragma once

#include <cstdint>
#include <vector>

#include "strong/position.h"

namespace velmorant::strong {

// The most moves a position the setup accepts can have.
constexpr int kMaxMoves = 256;

// A move with its ordering score.
struct ScoredMove {
    Move move;
    int score;
};

enum GenType {
    kGenCaptures,  // captures, en passant and queen promotions (not in check)
    kGenQuiets,    // the rest: quiet moves, castling and under-promotions (not in check)
    kGenEvasions,  // every pseudo-legal move out of check
    kGenAll,       // captures then quiets, or evasions in check
};

// Writes the pseudo-legal moves of a kind for the side to move from list
// on and returns the end of what it wrote. Captures and quiets together are
// exactly the pseudo-legal moves of a position not in check; evasions those
// of a position in check (every king move, captures of a lone checker and
// blocks of its line). IsPseudoLegal accepts exactly these moves.
template <GenType Type>
ScoredMove* Generate(const Position& pos, ScoredMove* list);

// The legal moves of a position, in generation order.
class MoveList {
public:
    explicit MoveList(const Position& pos);
    const ScoredMove* begin() const { return moves_; }
    const ScoredMove* end() const { return last_; }
    int Size() const { return int(last_ - moves_); }
    bool Contains(Move m) const;

private:
    ScoredMove moves_[kMaxMoves];
    ScoredMove* last_;
};

// Whether the side to move has a legal move (stops at the first found).
bool HasLegalMove(const Position& pos);

// The number of legal move sequences of depth half-moves. The last
// half-move is counted with the legality test, not played.
std::uint64_t Perft(Position& pos, int depth);

// Perft divided by legal root move, in generation order.
struct PerftEntry {
    Move move;
    std::uint64_t leaves;
};
std::vector<PerftEntry> PerftDivide(Position& pos, int depth);

}  // namespace velmorant::strong
