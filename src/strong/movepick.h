// The staged move picker: the table's move first, then the captures that
// do not lose material by most valuable victim and least valuable attacker,
// the two killer moves, the quiet moves by their history, and last the
// captures that lose material; out of check every evasion, captures first. Each stage is generated only when the one before is spent, so a
// cut-off on the table move or a capture never pays for the quiet moves.
#pragma once

#include <cstdint>

#include "strong/movegen.h"

namespace velmorant::strong {

// How often quiet moves of each colour from one square to another caused a
// cut-off, kept between -kHistoryMax and kHistoryMax.
struct HistoryTable {
    static constexpr int kHistoryMax = 16384;
    std::int16_t value[kColors][kSquares][kSquares];

    int Get(Color c, Move m) const { return value[c][m.From()][m.To()]; }
    // Moves an entry toward the bonus's sign, the less the nearer it is to
    // the bound, so that entries age as new results arrive.
    void Update(Color c, Move m, int bonus) {
        std::int16_t& v = value[c][m.From()][m.To()];
        const int clamped = bonus > kHistoryMax    ? kHistoryMax
                            : bonus < -kHistoryMax ? -kHistoryMax
                                                   : bonus;
        v = std::int16_t(v + clamped - v * (clamped < 0 ? -clamped : clamped) / kHistoryMax);
    }
};

class MovePicker {
public:
    // For an interior node: every pseudo-legal move once.
    MovePicker(const Position& pos, Move ttMove, const Move* killers, const HistoryTable& history);
    // For the quiescence search: captures and queen promotions, or every
    // evasion in check.
    MovePicker(const Position& pos, Move ttMove, const HistoryTable& history);

    // The next pseudo-legal move, or Move::None() when none is left. The
    // caller tests legality.
    Move Next();

private:
    enum Stage {
        kMainTable,
        kCapturesInit,
        kCaptures,
        kKiller1,
        kKiller2,
        kQuietsInit,
        kQuiets,
        kBadCaptures,
        kEvasionTable,
        kEvasionsInit,
        kEvasions,
        kQuiescenceTable,
        kQuiescenceInit,
        kQuiescence,
        kDone,
    };

    void ScoreCaptures();
    void ScoreQuiets();
    void ScoreEvasions();
    // The best scored move left of [cur_, end_), brought to cur_.
    Move PickBest();

    const Position& pos_;
    const HistoryTable& history_;
    Move ttMove_;
    Move killers_[2];
    Stage stage_;
    ScoredMove* cur_;
    ScoredMove* end_;
    // Captures put off as losing, kept at the front of moves_ (which the
    // captures already picked have left free).
    ScoredMove* badEnd_;
    ScoredMove moves_[kMaxMoves];
};

}  // namespace velmorant::strong
