// The strong core's search: iterative deepening within aspiration windows
// over a principal variation search, and a quiescence search that answers
// checks and passes over captures that lose material. The moves come in the
// picker's order (the table's move, captures, killers, quiet moves by
// history); late quiet moves are reduced, and near the horizon moves are
// pruned by reverse futility, futility, move count and static exchange.
// Null move; the check extension and the singular extension of the table's
// move; draws by repetition and by the fifty-move rule, and mate-distance
// pruning.
//
// The driver calls it so:
//   1. keep one TranspositionTable (the "Hash" option sizes it, "Clear
//      Hash" clears it) and one Search built on it;
//   2. build the root with Position::SetGame from the game's start position
//      and moves (so that repetitions across the game count);
//   3. fill Limits from "go" (or from xboard's st, sd, level, time and otim);
//   4. call Run with a SearchListener, which receives an IterationInfo at
//      the end of each iteration and a CurrMoveInfo before each root move,
//      and is asked at every poll (every 1024 nodes) whether to stop: there
//      the driver may read the GUI's input and call PonderHit;
//   5. print Run's SearchResult: the best move and the move to ponder on.
// Stop and PonderHit may also be called from another thread. With infinite
// or ponder set, Run does not return before it is stopped (or, pondering,
// before the ponder hit), as UCI asks. Nothing here prints.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "strong/movepick.h"
#include "strong/position.h"
#include "strong/tt.h"

namespace velmorant::strong {

// What bounds one search. Zero means no bound of that kind. Times are in
// milliseconds; the clocks and increments are by colour, so that xboard's
// "time" and "otim" (centiseconds, times ten) fill them as UCI's
// wtime/btime do.
struct Limits {
    int depth = 0;              // plies ("go depth", xboard "sd")
    std::uint64_t nodes = 0;    // ("go nodes")
    std::int64_t movetime = 0;  // exactly this long ("go movetime", xboard "st" times 1000)
    std::int64_t time[kColors] = {0, 0};  // clocks ("wtime"/"btime", xboard "time"/"otim")
    std::int64_t inc[kColors] = {0, 0};   // increments ("winc"/"binc", xboard "level")
    int movesToGo = 0;                    // moves to the next time control, 0 for the whole game
    int mate = 0;                         // stop at a mate in this many moves ("go mate")
    bool infinite = false;                // until stopped ("go infinite", xboard "analyze")
    bool ponder = false;                  // the clock starts at PonderHit ("go ponder")
    std::int64_t moveOverhead = 30;       // kept back from each move for the GUI and the pipe
    std::vector<Move> searchMoves;        // only these root moves, when not empty ("searchmoves")
};

// How long a move may take, in milliseconds since its search started: no
// new iteration starts after the soft limit, the search stops at the hard
// one. Zero means no limit.
struct TimeBudget {
    std::int64_t soft = 0;
    std::int64_t hard = 0;
};
// The budget of the side to move's search under these limits (ignoring
// ponder: the budget applies from the ponder hit on).
TimeBudget PlanTime(const Limits& limits, Color us);

// One finished iteration.
struct IterationInfo {
    int depth;            // plies
    int selDepth;         // deepest ply reached, quiescence included
    int score;            // centipawns for the side to move, when mate is 0
    int mate;             // moves to mate, negative when the side to move is mated; 0 if none
    std::uint64_t nodes;  // nodes of the whole search so far
    std::uint64_t nps;    // nodes per second
    std::int64_t time;    // milliseconds since the search started
    int hashFull;         // thousandths of the table used by this search
    std::vector<std::string> pv;  // the principal variation in coordinate notation
};

// A root move the search is about to search.
struct CurrMoveInfo {
    int depth;
    std::string move;  // coordinate notation
    int number;        // 1 for the iteration's first move
    std::uint64_t nodes;
    std::int64_t time;
};

// What the search chose.
struct SearchResult {
    Move best;               // Move::None() when the root has no legal move
    Move ponder;             // the reply expected, Move::None() when unknown
    std::string bestMove;    // coordinate notation ("0000" for none)
    std::string ponderMove;  // coordinate notation, empty when unknown
    int score;               // as in IterationInfo
    int mate;
    int depth;  // the last finished iteration
    std::uint64_t nodes;
    std::int64_t time;
};

// Receives the search's records and answers its one question.
class SearchListener {
public:
    virtual ~SearchListener() = default;
    virtual void OnIteration(const IterationInfo&) {}
    virtual void OnCurrMove(const CurrMoveInfo&) {}
    // Asked at every poll: whether the search must stop now.
    virtual bool Interrupted() { return false; }
    // Called between two polls while a finished search waits for the word
    // to stop or for the ponder hit: a millisecond's sleep, unless the
    // listener has a better way to wait (for the GUI's next line, say).
    virtual void Wait() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

class Search {
public:
    // Nodes between two polls of the clock and the listener.
    static constexpr std::uint64_t kPollInterval = 1024;

    explicit Search(TranspositionTable& table);

    // Searches the root within the limits and returns the best move.
    SearchResult Run(const Position& root, const Limits& limits,
                     SearchListener* listener = nullptr);
    // Ends the search at its next node; safe from any thread.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }
    // The ponder move was played: from now on the clock limits apply.
    void PonderHit() { pondering_.store(false, std::memory_order_relaxed); }
    // Forgets the killers and history (a new game, or a bench).
    void ClearHistory();
    std::uint64_t Nodes() const { return nodes_; }

private:
    using Clock = std::chrono::steady_clock;

    // One root move with the score its last search gave.
    struct RootMove {
        Move move;
        int score;
    };

    std::int64_t Elapsed() const;
    // The clock, the node limit and the listener, every kPollInterval nodes.
    void Poll();

    int SearchRoot(int depth, int alpha, int beta);
    // With excluded set, the node is searched without that move (and
    // neither ends on nor writes the table): the test of whether the
    // table's move is singular.
    int AlphaBeta(int alpha, int beta, int depth, int ply, bool nullAllowed,
                  Move excluded = Move::None());
    int Quiesce(int alpha, int beta, int ply);
    void UpdatePv(int ply, Move m);
    void UpdateQuietStats(int ply, int depth, Move best, const Move* tried, int triedCount);
    void ReportIteration(int depth, int score);

    TranspositionTable& table_;
    SearchListener* listener_ = nullptr;
    Limits limits_;
    Position pos_;  // the root, then the node being searched
    std::vector<RootMove> rootMoves_;

    // Ordering state, kept from search to search until ClearHistory.
    HistoryTable history_;
    Move killers_[kMaxPly + 1][2];

    // The principal variation from each ply: row p holds pvLength_[p]
    // moves from ply p on.
    Move pv_[kMaxPly + 1][kMaxPly + 1];
    int pvLength_[kMaxPly + 1];
    // The line of the root's best move, kept apart so that a stopped
    // iteration cannot spoil it.
    Move rootPv_[kMaxPly + 1];
    int rootPvLength_ = 0;

    // Counters and limits of the current search.
    std::uint64_t nodes_ = 0;
    int selDepth_ = 0;
    int rootDepth_ = 0;
    Clock::time_point start_;
    TimeBudget budget_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> pondering_{false};
};

// Renders a score as IterationInfo does: centipawns, or moves to mate.
int MateMoves(int score);

}  // namespace velmorant::strong
