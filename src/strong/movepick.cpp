/*
 * Hands out one position's pseudo-legal moves, one per call of Next. The constructors choose the
 * first stage by check and by kind of search, and Next walks on through the stage enum, generating
 * and scoring moves only when it reaches them. The stages share the array moves_: cur_ and end_
 * bound what is left, badEnd_ ends the captures put off. Position and history are held by
 * reference, so both must outlive the picker, and the position must be restored before each call
 * of Next.
 */
#include "strong/movepick.h"

namespace velmorant::strong {

namespace {

// Most valuable victim first, then least valuable attacker; a promotion to
// a queen weighs as a queen taken.
int CaptureScore(const Position& pos, Move m) {
    // An en passant capture lands on an empty square, so its victim is named here instead of read
    // from the board.
    const PieceType victim = m.Type() == Move::kEnPassant ? kPawn : TypeOf(pos.PieceOn(m.To()));
    const int promotion = m.Type() == Move::kPromotion && m.Promotion() == kQueen ? kQueen : 0;
    // The factor 16 exceeds any piece type, so the attacker only breaks ties: pawn takes queen
    // gives 16 * 5 - 1 = 79, queen takes pawn 16 * 1 - 5 = 11.
    return 16 * (victim + promotion) - TypeOf(pos.MovedPiece(m));
}

// Evasions that capture go before every quiet one.
constexpr int kEvasionCaptureBonus = 1 << 20;

}  // namespace

MovePicker::MovePicker(const Position& pos, Move ttMove, const Move* killers,
                       const HistoryTable& history)
    : pos_(pos), history_(history), killers_{killers[0], killers[1]} {
    stage_ = pos.InCheck() ? kEvasionTable : kMainTable;
    ttMove_ = ttMove && pos.IsPseudoLegal(ttMove) ? ttMove : Move::None();
    // Without a table move the picker starts one stage later, so each table stage must stand right
    // before its generating stage in the enum.
    if (!ttMove_) stage_ = Stage(stage_ + 1);
    cur_ = end_ = badEnd_ = moves_;
}

MovePicker::MovePicker(const Position& pos, Move ttMove, const HistoryTable& history)
    : pos_(pos), history_(history), killers_{} {
    stage_ = pos.InCheck() ? kEvasionTable : kQuiescenceTable;
    const bool fits = pos.InCheck() || pos.IsTactical(ttMove);
    ttMove_ = ttMove && fits && pos.IsPseudoLegal(ttMove) ? ttMove : Move::None();
    if (!ttMove_) stage_ = Stage(stage_ + 1);
    cur_ = end_ = badEnd_ = moves_;
}

void MovePicker::ScoreCaptures() {
    for (ScoredMove* m = cur_; m != end_; ++m) m->score = CaptureScore(pos_, m->move);
}

void MovePicker::ScoreQuiets() {
    const Color us = pos_.SideToMove();
    for (ScoredMove* m = cur_; m != end_; ++m) m->score = history_.Get(us, m->move);
}

void MovePicker::ScoreEvasions() {
    const Color us = pos_.SideToMove();
    for (ScoredMove* m = cur_; m != end_; ++m)
        m->score = pos_.IsCapture(m->move) ? kEvasionCaptureBonus + CaptureScore(pos_, m->move)
                                           : history_.Get(us, m->move);
}

// One step of a selection sort, so a cut-off saves ordering the rest; it needs cur_ < end_.
Move MovePicker::PickBest() {
    ScoredMove* best = cur_;
    for (ScoredMove* m = cur_ + 1; m < end_; ++m)
        if (m->score > best->score) best = m;
    const ScoredMove chosen = *best;
    *best = *cur_;
    *cur_++ = chosen;
    return chosen.move;
}

Move MovePicker::Next() {
    switch (stage_) {
        // 1. The table's move, already known to be pseudo-legal.
        case kMainTable:
        case kEvasionTable:
        case kQuiescenceTable:
            stage_ = Stage(stage_ + 1);
            return ttMove_;

        // 2. Captures, best victim first.
        case kCapturesInit:
        case kQuiescenceInit:
            cur_ = moves_;
            end_ = Generate<kGenCaptures>(pos_, moves_);
            ScoreCaptures();
            badEnd_ = moves_;
            stage_ = Stage(stage_ + 1);
            return Next();
        case kCaptures:
            while (cur_ < end_) {
                const Move m = PickBest();
                if (m == ttMove_) continue;
                // PickBest has moved cur_ past this move, so the slot at badEnd_ is already spent
                // and can be overwritten.
                if (pos_.SeeGe(m, 0)) return m;
                (badEnd_++)->move = m;
            }
            stage_ = kKiller1;
            [[fallthrough]];

        // 3. The killers, when they are quiet moves here.
        case kKiller1:
        case kKiller2: {
            const Move killer = killers_[stage_ - kKiller1];
            stage_ = Stage(stage_ + 1);
            // stage_ has already advanced, so kQuietsInit here means the second killer, which is
            // dropped when it repeats the first.
            if (killer && killer != ttMove_ && !pos_.IsTactical(killer) &&
                pos_.IsPseudoLegal(killer) && (stage_ != kQuietsInit || killer != killers_[0]))
                return killer;
            return Next();
        }

        // 4. Quiet moves by history, in one sort, after the losing captures.
        case kQuietsInit: {
            // The quiets overwrite spent captures from badEnd_ on, leaving the put-off ones intact
            // in front.
            cur_ = badEnd_;
            end_ = Generate<kGenQuiets>(pos_, badEnd_);
            ScoreQuiets();
            for (ScoredMove* p = cur_ + 1; p < end_; ++p) {
                const ScoredMove tmp = *p;
                ScoredMove* q = p;
                for (; q > cur_ && (q - 1)->score < tmp.score; --q) *q = *(q - 1);
                *q = tmp;
            }
            stage_ = kQuiets;
            [[fallthrough]];
        }
        case kQuiets:
            while (cur_ < end_) {
                const Move m = (cur_++)->move;
                if (m != ttMove_ && m != killers_[0] && m != killers_[1]) return m;
            }
            cur_ = moves_;
            stage_ = kBadCaptures;
            [[fallthrough]];

        // 5. The captures that lose material, in the order they were put off.
        case kBadCaptures:
            if (cur_ < badEnd_) return (cur_++)->move;
            break;

        // 6. Out of check: every evasion, captures first.
        case kEvasionsInit:
            cur_ = moves_;
            end_ = Generate<kGenEvasions>(pos_, moves_);
            ScoreEvasions();
            stage_ = kEvasions;
            [[fallthrough]];
        case kEvasions:
        // Quiescence captures skip the exchange test, so losing ones are returned too.
        case kQuiescence:
            while (cur_ < end_) {
                const Move m = PickBest();
                if (m != ttMove_) return m;
            }
            break;

        case kDone:
            break;
    }
    stage_ = kDone;
    return Move::None();
}

}  // namespace velmorant::strong
