#include "strong/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>

#include "strong/evaluate.h"

namespace velmorant::strong {

namespace {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

// Moves a game is expected to last from here when the time control does
// not say: the clock is shared out over this many.
constexpr int kDefaultMovesToGo = 35;
constexpr int kMaxMovesToGo = 50;

// Depth of the entries the quiescence search stores.
constexpr int kQuiescenceDepth = 0;

// Quiet moves remembered at a node, to lower their history when another
// quiet move cuts off.
constexpr int kMaxQuietsTried = 64;

int HistoryBonus(int depth) {
    return std::min(16 * depth * depth, 4096);
}

// Late-move reductions by depth and move number: the later a quiet move
// comes in the order and the deeper the node, the less it is expected to
// matter, so it is first searched that much shallower.
constexpr int kReductionRows = 64;
const auto kReductions = [] {
    std::array<std::array<int, kReductionRows>, kReductionRows> table{};
    for (int depth = 1; depth < kReductionRows; depth++)
        for (int moves = 1; moves < kReductionRows; moves++)
            table[depth][moves] = int(0.75 + std::log(depth) * std::log(moves) / 2.25);
    return table;
}();

int Reduction(int depth, int moveCount) {
    return kReductions[std::min(depth, kReductionRows - 1)][std::min(moveCount, kReductionRows - 1)];
}

// The half-width of the first aspiration window, in centipawns, and the
// depth from which the root searches within one.
constexpr int kAspirationWindow = 25;
constexpr int kAspirationDepth = 5;

// Pruning near the horizon, at nodes off the principal variation and out of
// check, to this depth: a static evaluation this far above beta per ply
// left ends the node (reverse futility); quiet moves that cannot lift it to
// alpha within a margin, that come after a number of moves growing with the
// square of the depth, or that lose material by static exchange, are not
// searched once a move has been.
constexpr int kPruningDepth = 8;
constexpr int kReverseFutilityMargin = 80;
constexpr int kFutilityBase = 100;
constexpr int kFutilityMargin = 100;
constexpr int kQuietSeeMargin = 50;
constexpr int kCaptureSeeMargin = 100;

int LateMoveCount(int depth) {
    return 3 + depth * depth;
}

// History at which a late move is reduced a ply less (or, below its
// negative, a ply more).
constexpr int kReductionHistoryStep = 8192;

// The singular extension: from this depth, a table move stored as a lower
// bound at most kSingularDepthMargin plies shallower is extended when every
// other move fails low against its score less kSingularMargin per ply.
constexpr int kSingularDepth = 6;
constexpr int kSingularDepthMargin = 3;
constexpr int kSingularMargin = 2;

}  // namespace

int MateMoves(int score) {
    if (score >= kMateInMaxPly) return (kMate - score + 1) / 2;
    if (score <= -kMateInMaxPly) return -(kMate + score) / 2;
    return 0;
}

Search::Search(TranspositionTable& table) : table_(table) {
    ClearHistory();
}

void Search::ClearHistory() {
    std::memset(&history_, 0, sizeof history_);
    std::memset(killers_, 0, sizeof killers_);
}

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

std::int64_t Search::Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

// A fixed move time is used in full. A clock is shared over the moves to
// the next control (or a game's expected rest), with the increments to
// come and twice the overhead kept back: half a share is the soft limit,
// and the hard limit lets a move run to four shares but never beyond three
// quarters of the clock (all of it, less the overhead, for the last move
// of a control).
TimeBudget PlanTime(const Limits& limits, Color us) {
    TimeBudget budget;
    if (limits.infinite) return budget;
    const std::int64_t overhead = std::max<std::int64_t>(0, limits.moveOverhead);
    if (limits.movetime > 0) {
        budget.soft = budget.hard = std::max<std::int64_t>(1, limits.movetime - overhead);
        return budget;
    }
    const std::int64_t time = limits.time[us];
    if (time <= 0) return budget;
    const std::int64_t inc = std::max<std::int64_t>(0, limits.inc[us]);
    const int movesToGo =
        limits.movesToGo > 0 ? std::min(limits.movesToGo, kMaxMovesToGo) : kDefaultMovesToGo;

    const std::int64_t safe = std::max<std::int64_t>(1, time - overhead);
    const std::int64_t pool =
        std::max<std::int64_t>(1, time + inc * (movesToGo - 1) - 2 * overhead);
    const std::int64_t share = std::min(pool / movesToGo, safe);
    const std::int64_t maximum = movesToGo == 1 ? safe : std::min(4 * share, safe * 3 / 4);
    budget.hard = std::min(std::max<std::int64_t>(1, std::max(share, maximum)), safe);
    budget.soft = std::max<std::int64_t>(1, share / 2);
    return budget;
}

void Search::Poll() {
    if (listener_ && listener_->Interrupted()) Stop();
    if (budget_.hard && rootDepth_ > 1 && !pondering_.load(std::memory_order_relaxed) &&
        Elapsed() >= budget_.hard)
        Stop();
}

// ---------------------------------------------------------------------------
// Iterative deepening
// ---------------------------------------------------------------------------

SearchResult Search::Run(const Position& root, const Limits& limits, SearchListener* listener) {
    // 1. The search's own copy of the root, its limits, cleared counters.
    pos_ = root;
    pos_.TrimHistory();
    limits_ = limits;
    listener_ = listener;
    stop_.store(false, std::memory_order_relaxed);
    pondering_.store(limits.ponder, std::memory_order_relaxed);
    start_ = Clock::now();
    nodes_ = 0;
    selDepth_ = 0;
    rootDepth_ = 0;
    rootPvLength_ = 0;
    std::memset(killers_, 0, sizeof killers_);
    table_.NewSearch();
    budget_ = PlanTime(limits, pos_.SideToMove());

    // 2. The legal root moves: those named, when some legal ones are.
    rootMoves_.clear();
    const MoveList legal(pos_);
    const auto& only = limits.searchMoves;
    for (const ScoredMove& m : legal)
        if (std::find(only.begin(), only.end(), m.move) != only.end())
            rootMoves_.push_back({m.move, -kInfinite});
    if (rootMoves_.empty())
        for (const ScoredMove& m : legal) rootMoves_.push_back({m.move, -kInfinite});
    SearchResult result{};
    result.best = result.ponder = Move::None();
    result.score = rootMoves_.empty() && pos_.InCheck() ? MatedIn(0) : kDraw;

    // 3. Deeper and deeper, until a limit says enough.
    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, kMaxPly - 1) : kMaxPly - 1;
    Move reported = Move::None();  // the first move of the line last reported
    for (int depth = 1; depth <= maxDepth && !rootMoves_.empty(); depth++) {
        rootDepth_ = depth;
        selDepth_ = 0;
        // An aspiration window around the last score, from the depth where
        // scores settle; widened on the side that fails until the score
        // falls inside.
        int delta = kAspirationWindow;
        int alpha = -kInfinite, beta = kInfinite;
        if (depth >= kAspirationDepth && std::abs(result.score) < kMateInMaxPly) {
            alpha = std::max(result.score - delta, -kInfinite);
            beta = std::min(result.score + delta, int(kInfinite));
        }
        int score;
        for (;;) {
            score = SearchRoot(depth, alpha, beta);
            if (stop_.load(std::memory_order_relaxed)) break;
            if (score <= alpha) {
                beta = (alpha + beta) / 2;
                alpha = std::max(score - delta, -kInfinite);
            } else if (score >= beta) {
                beta = std::min(score + delta, int(kInfinite));
            } else {
                break;
            }
            delta += delta / 2;
        }

        // A stopped iteration leaves its best move at the front of the
        // root moves (the first it searched is the last iteration's best).
        // When it found a better one, its line is reported as the
        // iteration's last word, with that move's score.
        if (stop_.load(std::memory_order_relaxed)) {
            if (rootPvLength_ && rootPv_[0] != reported) {
                result.score = rootMoves_[0].score;
                ReportIteration(depth, result.score);
            }
            break;
        }
        result.score = score;
        result.depth = depth;
        ReportIteration(depth, score);
        reported = rootPv_[0];

        if (limits.mate > 0 && MateMoves(score) > 0 && MateMoves(score) <= limits.mate) break;
        const bool clockRuns = !pondering_.load(std::memory_order_relaxed);
        if (clockRuns && budget_.soft && Elapsed() >= budget_.soft) break;
        if (clockRuns && budget_.soft && rootMoves_.size() == 1) break;
    }

    // 4. Searching until stopped, or pondering, no move may be given before
    // the word comes. The listener hears what came before it waits again.
    auto waiting = [this, &limits] {
        return !stop_.load(std::memory_order_relaxed) &&
               (limits.infinite || pondering_.load(std::memory_order_relaxed));
    };
    while (waiting()) {
        if (listener_ && listener_->Interrupted()) break;
        if (!waiting()) break;
        if (listener_)
            listener_->Wait();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // 5. The best move, and the reply expected: the line's second move, or
    // the table's move after the best.
    if (!rootMoves_.empty()) {
        result.best = rootMoves_[0].move;
        if (rootPvLength_ >= 2 && rootPv_[0] == result.best) {
            result.ponder = rootPv_[1];
        } else {
            pos_.DoMove(result.best);
            TTData entry;
            if (table_.Probe(pos_.GetKey(), entry) && pos_.IsPseudoLegal(entry.move) &&
                pos_.IsLegal(entry.move))
                result.ponder = entry.move;
            pos_.UndoMove(result.best);
        }
    }
    result.bestMove = MoveToUci(result.best);
    result.ponderMove = result.ponder ? MoveToUci(result.ponder) : "";
    result.mate = MateMoves(result.score);
    result.nodes = nodes_;
    result.time = Elapsed();
    return result;
}

void Search::ReportIteration(int depth, int score) {
    if (!listener_) return;
    IterationInfo info;
    info.depth = depth;
    info.selDepth = selDepth_;
    info.score = score;
    info.mate = MateMoves(score);
    info.nodes = nodes_;
    info.time = Elapsed();
    info.nps = nodes_ * 1000 / std::uint64_t(std::max<std::int64_t>(1, info.time));
    info.hashFull = table_.HashFull();
    for (int i = 0; i < rootPvLength_; i++) info.pv.push_back(MoveToUci(rootPv_[i]));
    listener_->OnIteration(info);
}

// ---------------------------------------------------------------------------
// Root
// ---------------------------------------------------------------------------

// Searches every root move, the last iteration's best first with the full
// window and the others with a null window, again with the full one when
// they beat the best. A new best goes to the front of the root moves at
// once, so that a search stopped halfway keeps the best found.
int Search::SearchRoot(int depth, int alpha, int beta) {
    nodes_++;
    pvLength_[0] = 0;
    int best = -kInfinite;
    for (std::size_t i = 0; i < rootMoves_.size(); i++) {
        const Move m = rootMoves_[i].move;
        if (listener_) listener_->OnCurrMove({depth, MoveToUci(m), int(i + 1), nodes_, Elapsed()});

        pos_.DoMove(m);
        const int newDepth = depth - 1 + (pos_.InCheck() ? 1 : 0);
        int score;
        if (i == 0) {
            score = -AlphaBeta(-beta, -alpha, newDepth, 1, true);
        } else {
            score = -AlphaBeta(-alpha - 1, -alpha, newDepth, 1, true);
            if (score > alpha && score < beta && !stop_.load(std::memory_order_relaxed))
                score = -AlphaBeta(-beta, -alpha, newDepth, 1, true);
        }
        pos_.UndoMove(m);
        if (stop_.load(std::memory_order_relaxed)) break;

        rootMoves_[i].score = score;
        best = std::max(best, score);
        if (score > alpha) {
            alpha = score;
            UpdatePv(0, m);
            rootPvLength_ = pvLength_[0];
            std::copy(pv_[0], pv_[0] + rootPvLength_, rootPv_);
            std::rotate(rootMoves_.begin(), rootMoves_.begin() + long(i),
                        rootMoves_.begin() + long(i) + 1);
            if (alpha >= beta) break;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Principal search
// ---------------------------------------------------------------------------

int Search::AlphaBeta(int alpha, int beta, int depth, int ply, bool nullAllowed, Move excluded) {
    // Step 1. At the horizon the quiescence search takes over.
    if (depth <= 0) return Quiesce(alpha, beta, ply);

    // Step 2. The node: counted, the clock looked at now and then.
    const bool pvNode = beta - alpha > 1;
    pvLength_[ply] = 0;
    nodes_++;
    if (limits_.nodes && nodes_ >= limits_.nodes && rootDepth_ > 1) Stop();
    if (nodes_ % kPollInterval == 0) Poll();
    if (stop_.load(std::memory_order_relaxed)) return 0;
    selDepth_ = std::max(selDepth_, ply);

    // Step 3. Draws, and the end of the ply stack. A hundred half-moves
    // without a capture or pawn move draw, unless the last one mated.
    const bool inCheck = pos_.InCheck();
    if (pos_.IsRepetition()) return kDraw;
    if (pos_.IsFiftyMoveDraw() && (!inCheck || HasLegalMove(pos_))) return kDraw;
    if (ply >= kMaxPly - 1) return inCheck ? kDraw : Evaluate(pos_);

    // Step 4. Mate-distance pruning: no line from here can mate sooner than
    // a mate already found nearer the root.
    alpha = std::max(alpha, MatedIn(ply));
    beta = std::min(beta, MateIn(ply + 1));
    if (alpha >= beta) return alpha;

    // Step 5. The table: its move goes first; away from the principal
    // variation a deep enough result ends the node.
    const Key key = pos_.GetKey();
    TTData entry;
    const bool hit = table_.Probe(key, entry);
    const Move ttMove = hit ? entry.move : Move::None();
    if (hit && !pvNode && !excluded && entry.depth >= depth) {
        const int ttScore = ScoreFromTT(entry.score, ply);
        if ((entry.bound & kBoundLower && ttScore >= beta) ||
            (entry.bound & kBoundUpper && ttScore <= alpha))
            return ttScore;
    }

    // Step 6. The static evaluation, not in check.
    int staticEval = kNoValue;
    if (!inCheck) staticEval = hit && entry.eval != kNoValue ? entry.eval : Evaluate(pos_);

    // Step 7. Reverse futility: far enough above beta near the horizon, the
    // node fails high without a search; not in a pawn ending, where a
    // breakthrough hides behind a quiet evaluation.
    if (!pvNode && !inCheck && !excluded && depth <= kPruningDepth && beta > -kMateInMaxPly &&
        beta < kMateInMaxPly && staticEval - kReverseFutilityMargin * depth >= beta &&
        pos_.HasNonPawnMaterial(pos_.SideToMove()))
        return staticEval;

    // Step 8. Null move: if passing still holds beta, the node will. Not in
    // check, not where only pawns are left to move (zugzwang), not twice in
    // a row.
    if (!pvNode && !inCheck && nullAllowed && !excluded && depth >= 2 && staticEval >= beta &&
        beta > -kMateInMaxPly && beta < kMateInMaxPly &&
        pos_.HasNonPawnMaterial(pos_.SideToMove())) {
        const int reduction = depth >= 6 ? 3 : 2;
        pos_.DoNullMove();
        const int score = -AlphaBeta(-beta, -beta + 1, depth - 1 - reduction, ply + 1, false);
        pos_.UndoNullMove();
        if (stop_.load(std::memory_order_relaxed)) return 0;
        if (score >= beta) return score >= kMateInMaxPly ? beta : score;
    }

    // Step 9. The moves, in the picker's order: principal variation search
    // with a null window after the first, the check extension, and late
    // quiet moves reduced, searched again at full depth when they beat alpha.
    MovePicker picker(pos_, ttMove, killers_[ply], history_);
    const Color us = pos_.SideToMove();
    Move quietsTried[kMaxQuietsTried];
    int quietCount = 0, moveCount = 0;
    int best = -kInfinite;
    Move bestMove = Move::None();
    for (Move m; (m = picker.Next());) {
        if (m == excluded || !pos_.IsLegal(m)) continue;
        moveCount++;
        const bool quiet = !pos_.IsTactical(m);

        // Pruning at shallow depth, once a move has been searched and no
        // mate is in sight against the side to move; not in a pawn ending,
        // where the quiet pawn pushes decide the game.
        const bool mayPrune = !pvNode && !inCheck && depth <= kPruningDepth &&
                              best > -kMateInMaxPly && pos_.HasNonPawnMaterial(us);
        if (mayPrune) {
            if (quiet && moveCount > LateMoveCount(depth)) continue;
            if (!pos_.SeeGe(m, quiet ? -kQuietSeeMargin * depth : -kCaptureSeeMargin * depth))
                continue;
        }

        // The singular extension: a table move that holds beta where every
        // other move falls well short is searched a ply deeper. When even
        // without it the node holds that lower bound, and the bound is at
        // least beta, the node cuts off on the evidence of two moves.
        int extension = 0;
        if (m == ttMove && !excluded && depth >= kSingularDepth && ply < 2 * rootDepth_ &&
            entry.depth >= depth - kSingularDepthMargin && entry.bound & kBoundLower) {
            const int ttScore = ScoreFromTT(entry.score, ply);
            if (std::abs(ttScore) < kMateInMaxPly) {
                const int singularBeta = ttScore - kSingularMargin * depth;
                const int score =
                    AlphaBeta(singularBeta - 1, singularBeta, (depth - 1) / 2, ply, false, m);
                if (stop_.load(std::memory_order_relaxed)) return 0;
                if (score < singularBeta)
                    extension = 1;
                else if (singularBeta >= beta)
                    return singularBeta;
            }
        }

        const int history = quiet ? history_.Get(us, m) : 0;
        table_.Prefetch(pos_.KeyAfter(m));
        pos_.DoMove(m);
        const bool givesCheck = pos_.InCheck();
        // Futility: a quiet move that gives no check and cannot bring the
        // evaluation near alpha.
        if (mayPrune && quiet && !givesCheck &&
            staticEval + kFutilityBase + kFutilityMargin * depth <= alpha) {
            pos_.UndoMove(m);
            continue;
        }
        const int newDepth = depth - 1 + std::max(extension, givesCheck ? 1 : 0);
        int score;
        if (moveCount == 1) {
            score = -AlphaBeta(-beta, -alpha, newDepth, ply + 1, true);
        } else {
            int reduction = 0;
            if (depth >= 3 && moveCount > 1 + pvNode && quiet && !inCheck && !givesCheck) {
                reduction = Reduction(depth, moveCount) - pvNode -
                            (m == killers_[ply][0] || m == killers_[ply][1]) -
                            history / kReductionHistoryStep;
                reduction = std::clamp(reduction, 0, newDepth - 1);
            }
            score = -AlphaBeta(-alpha - 1, -alpha, newDepth - reduction, ply + 1, true);
            if (reduction > 0 && score > alpha && !stop_.load(std::memory_order_relaxed))
                score = -AlphaBeta(-alpha - 1, -alpha, newDepth, ply + 1, true);
            if (score > alpha && score < beta && !stop_.load(std::memory_order_relaxed))
                score = -AlphaBeta(-beta, -alpha, newDepth, ply + 1, true);
        }
        pos_.UndoMove(m);
        if (stop_.load(std::memory_order_relaxed)) return 0;

        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                alpha = score;
                if (pvNode) UpdatePv(ply, m);
                if (alpha >= beta) break;
            }
        }
        if (quiet && quietCount < kMaxQuietsTried) quietsTried[quietCount++] = m;
    }

    // Step 10. No legal move: mated, or stalemate; searching without one
    // move, no other: that move is all there is.
    if (moveCount == 0) return excluded ? alpha : inCheck ? MatedIn(ply) : kDraw;

    // Step 11. A quiet move that cut off becomes a killer and gains
    // history; the quiet moves tried before it lose some.
    if (best >= beta && !pos_.IsTactical(bestMove))
        UpdateQuietStats(ply, depth, bestMove, quietsTried, quietCount);

    // Step 12. The result into the table, unless a move was left out.
    if (excluded) return best;
    const Bound bound = best >= beta                ? kBoundLower
                        : pvNode && bestMove.IsOk() ? kBoundExact
                                                    : kBoundUpper;
    table_.Store(key, bestMove, ScoreToTT(best, ply), staticEval, depth, bound);
    return best;
}

// ---------------------------------------------------------------------------
// Quiescence search
// ---------------------------------------------------------------------------

// Captures and queen promotions on top of the static evaluation, which the
// side to move may accept by standing pat; in check every evasion, and no
// standing pat.
int Search::Quiesce(int alpha, int beta, int ply) {
    // Step 1. The node.
    const bool pvNode = beta - alpha > 1;
    pvLength_[ply] = 0;
    nodes_++;
    if (limits_.nodes && nodes_ >= limits_.nodes && rootDepth_ > 1) Stop();
    if (nodes_ % kPollInterval == 0) Poll();
    if (stop_.load(std::memory_order_relaxed)) return 0;
    selDepth_ = std::max(selDepth_, ply);

    // Step 2. Draws and the end of the ply stack.
    const bool inCheck = pos_.InCheck();
    if (pos_.IsRepetition()) return kDraw;
    if (pos_.IsFiftyMoveDraw() && (!inCheck || HasLegalMove(pos_))) return kDraw;
    if (ply >= kMaxPly - 1) return inCheck ? kDraw : Evaluate(pos_);

    // Step 3. The table.
    const Key key = pos_.GetKey();
    TTData entry;
    const bool hit = table_.Probe(key, entry);
    if (hit && !pvNode && entry.depth >= kQuiescenceDepth) {
        const int ttScore = ScoreFromTT(entry.score, ply);
        if ((entry.bound & kBoundLower && ttScore >= beta) ||
            (entry.bound & kBoundUpper && ttScore <= alpha))
            return ttScore;
    }

    // Step 4. Standing pat, out of check.
    int best = MatedIn(ply);
    int staticEval = kNoValue;
    if (!inCheck) {
        staticEval = hit && entry.eval != kNoValue ? entry.eval : Evaluate(pos_);
        best = staticEval;
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
    }

    // Step 5. The captures, or the evasions. Out of check a capture that
    // loses material cannot raise the score above standing pat, and is
    // passed over.
    MovePicker picker(pos_, hit ? entry.move : Move::None(), history_);
    Move bestMove = Move::None();
    for (Move m; (m = picker.Next());) {
        if (!inCheck && !pos_.SeeGe(m, 0)) continue;
        if (!pos_.IsLegal(m)) continue;
        table_.Prefetch(pos_.KeyAfter(m));
        pos_.DoMove(m);
        const int score = -Quiesce(-beta, -alpha, ply + 1);
        pos_.UndoMove(m);
        if (stop_.load(std::memory_order_relaxed)) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                alpha = score;
                if (pvNode) UpdatePv(ply, m);
                if (alpha >= beta) break;
            }
        }
    }

    // Step 6. The result into the table; in check without a move, mated
    // (best is still MatedIn(ply)).
    const Bound bound = best >= beta                ? kBoundLower
                        : pvNode && bestMove.IsOk() ? kBoundExact
                                                    : kBoundUpper;
    table_.Store(key, bestMove, ScoreToTT(best, ply), staticEval, kQuiescenceDepth, bound);
    return best;
}

// ---------------------------------------------------------------------------
// Ordering and lines
// ---------------------------------------------------------------------------

void Search::UpdatePv(int ply, Move m) {
    Move* row = pv_[ply];
    const Move* child = pv_[ply + 1];
    const int childLength = pvLength_[ply + 1];
    row[0] = m;
    for (int i = 0; i < childLength; i++) row[i + 1] = child[i];
    pvLength_[ply] = childLength + 1;
}

void Search::UpdateQuietStats(int ply, int depth, Move best, const Move* tried, int triedCount) {
    if (killers_[ply][0] != best) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = best;
    }
    const Color us = pos_.SideToMove();
    const int bonus = HistoryBonus(depth);
    history_.Update(us, best, bonus);
    for (int i = 0; i < triedCount; i++)
        if (tried[i] != best) history_.Update(us, tried[i], -bonus);
}

}  // namespace velmorant::strong
