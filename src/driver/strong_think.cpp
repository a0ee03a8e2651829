// The engine's move by the strong core in the game loop of the console and
// xboard. The classical board holds the game as it always does; the strong
// core searches it from its own position, set up from the game's start and
// moves, and its move is played back on the classical board, reported as
// the classical search reports its own, so that clocks, pondering, analysis
// and the end of the game work the same for both cores.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "driver/game.h"
#include "driver/move_entry.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/tokens.h"
#include "driver/xboard.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/search.h"
#include "search/think.h"

namespace velmorant {

namespace {

// A strong-core score (centipawns, or moves to mate) in the classical scale:
// thousandths of a pawn, a mate in n moves kMateScore - (n - 1), mated in n
// moves -kMateScore + n.
int ClassicalScore(int score, int mate) {
    if (mate > 0) return kMateScore - (mate - 1);
    if (mate < 0) return -kMateScore - mate;
    return score * 10;
}

// The strong core's limits for the move the game loop wants: a fixed depth
// ("sfd", "-fd") alone; otherwise the depth limit ("sd") and, except in
// analysis, a fixed time per move ("st") or the engine's clock with its
// increment and moves to the next control. Pondering searches until the
// expected reply comes, the clock's budget applying from then.
strong::Limits GameLimits(int side) {
    strong::Limits limits;
    if (FixedDepth > 0) {
        limits.depth = std::min(FixedDepth, strong::kMaxPly);
        return limits;
    }
    limits.depth = std::min(MAXDEPTH, strong::kMaxPly);
    if (XboardAnalysing()) return limits;
    limits.ponder = XboardPondering();
    int seconds, hundredths;
    XboardMoveTime(seconds, hundredths);
    if (hundredths > 0) {
        limits.movetime = 10LL * hundredths;
    } else if (seconds > 0) {
        limits.movetime = 1000LL * seconds;
    } else {
        const strong::Color us = side == kWhite ? strong::kWhite : strong::kBlack;
        limits.time[us] = std::max(10LL * TimeLeft, 1LL);
        limits.inc[us] = 10LL * TimeIncrement;
        if (MovesPerControl > 0)
            limits.movesToGo = MovesPerControl - (GameLength / 2) % MovesPerControl;
        // What the GUI was seen to charge beyond the engine's own time.
        limits.moveOverhead += 10LL * ClockOverhead();
    }
    return limits;
}

// Hands the strong core's records to the driver as the classical search's,
// and reads the GUI's input at each of its polls as that search does at its
// clock checks.
class GameListener : public strong::SearchListener {
public:
    explicit GameListener(int side) : side_(side) {}

    void OnIteration(const strong::IterationInfo& info) override {
        IterationReport report{};
        report.depth = info.depth;
        report.selDepth = info.selDepth;
        report.hashFull = info.hashFull;
        report.score = ClassicalScore(info.score, info.mate);
        report.elapsed = static_cast<int>(info.time / 10);
        report.lastClockRead = report.elapsed;
        report.nodes = static_cast<long long>(info.nodes);
        report.side = side_;
        report.line = LineFromText(info.pv, side_);
        ReportIteration(report);
    }

    void OnCurrMove(const strong::CurrMoveInfo& info) override {
        int from, to;
        char promotion;
        if (!ParseMove(info.move, from, to, promotion)) return;
        const int kind = LegalMoveKind(side_, from, to, promotion);
        if (kind == kNotLegal) return;
        ReportRootMove({info.depth, side_, from, to, kind, info.number});
    }

    bool Interrupted() override {
        // The status line reads the search's node count.
        NodesSearched = static_cast<long long>(StrongSearch().Nodes());
        LeafNodes = 0;
        const bool wasPondering = XboardPondering();
        const bool stop = SearchInterrupted();
        if (wasPondering && !XboardPondering() && !stop) StrongSearch().PonderHit();
        return stop;
    }

    // A search on the opponent's time that has gone as deep as it may waits
    // for the opponent's move, as the classical one does.
    void Wait() override { WaitForInputLine(); }

private:
    int side_;
};

// The strong core's move for side: the book's, as Think consults it, else
// the search's, played and reported as Think plays and reports its own.
int StrongThink(int side) {
    // 1. The book.
    CastleFlags = CastleMaskFromRights();
    RootMoveCount = GenerateMoves(side, CastleFlags, 0);
    if (BenchMode == 0 && BookEnabled && !FullRand && PlayFromBook(side, RootMoveCount)) return 0;

    // 2. The root. A position the strong core refuses (the side not to move
    // in check, after "white" or "black" named a side) is left to the
    // classical search, which plays anything on the board.
    strong::Position root;
    if (!StrongRootFromGame(root)) return Think(side);
    RootMoveCount = LegalMoveCount(side);

    // 3. The search, and its move on the classical board.
    GameListener listener(side);
    const strong::SearchResult result = StrongSearch().Run(root, GameLimits(side), &listener);
    NodesSearched = static_cast<long long>(result.nodes);
    LeafNodes = 0;
    if (!result.best) return NoMoveToPlay(side, 0);
    int from, to;
    char promotion;
    const int kind = ParseMove(result.bestMove, from, to, promotion)
                         ? LegalMoveKind(side, from, to, promotion)
                         : kNotLegal;
    // Both cores generate the same legal moves (the perft test holds them
    // to it), so this is only a guard.
    if (kind == kNotLegal) return Think(side);
    return PlayChosenMove(side, from, to, kind, 0, result.depth,
                          ClassicalScore(result.score, result.mate));
}

}  // namespace

int ChooseMove(int side) {
    return SearchCore == Core::kStrong ? StrongThink(side) : Think(side);
}

}  // namespace velmorant
