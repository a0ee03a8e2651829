#include "search/think.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/run.h"
#include "book/book.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/search.h"
#include "search/tt.h"

namespace velmorant {

// Root moves the driver allows; none listed, all of them.
RootMoveList SearchMoves;

namespace {

// Whether the move from a square to another is a pawn move or a capture,
// judged before it is played: it resets the fifty-move count.
bool IrreversibleMove(int from, int to) {
    return Board[from] == WPAWN || Board[from] == BPAWN || Board[to] != EMPTY;
}

// Hands the driver the figures of an iteration and the line it found.
void ReportLine(int iteration, int best, int side) {
    IterationReport report;
    report.depth = iteration + 1;
    report.selDepth = SelDepth;
    report.hashFull = HashFull();
    report.score = best;
    report.elapsed = static_cast<int>(GetCentiseconds() - StartTime);
    report.lastClockRead = ElapsedTime;
    report.nodes = NodesSearched + LeafNodes;
    report.side = side;
    report.line = RootLine();
    ReportIteration(report);
}

// The move report of Think for a side, before the move is filled in.
MoveReport MoveFigures(MoveOutcome outcome, int side, int besti) {
    MoveReport report{};
    report.outcome = outcome;
    report.side = side;
    report.moveNumber = GameLength / 2 + 1;
    report.bestIndex = besti;
    report.rootMoves = RootMoveCount;
    return report;
}

// Keeps in the root list only the moves SearchMoves allows, in their order;
// when it allows none of them the list stays whole.
void RestrictRootMoves() {
    auto allowed = [](int i) {
        for (int k = 0; k < SearchMoves.count; k++) {
            if (SearchMoves.from[k] == MoveStack.from[0][i] &&
                SearchMoves.to[k] == MoveStack.to[0][i] &&
                SearchMoves.kind[k] == MoveStack.kind[0][i])
                return true;
        }
        return false;
    };
    int kept = 0;
    for (int i = 0; i < RootMoveCount; i++) kept += allowed(i);
    if (kept == 0) return;
    kept = 0;
    for (int i = 0; i < RootMoveCount; i++) {
        if (!allowed(i)) continue;
        MoveStack.from[0][kept] = MoveStack.from[0][i];
        MoveStack.to[0][kept] = MoveStack.to[0][i];
        MoveStack.kind[0][kept] = MoveStack.kind[0][i];
        MoveStack.score[0][kept] = MoveStack.score[0][i];
        kept++;
    }
    RootMoveCount = kept;
}

}  // namespace

bool PlayFromBook(int side, int count) {
    const int j = BookProbe(side, count);
    if (j < 0) return false;
    const int from = MoveStack.from[0][j];
    const int to = MoveStack.to[0][j];
    LastMoveFrom = from;
    LastMoveTo = to;
    FiftyMoveCount = IrreversibleMove(from, to) ? 0 : FiftyMoveCount + 1;
    PlayMove(from, to, MoveStack.kind[0][j]);
    MoveReport report = MoveFigures(MoveOutcome::kBook, side, j);
    report.from = from;
    report.to = to;
    ReportMove(report);
    return true;
}

int NoMoveToPlay(int side, int besti) {
    const bool mated = SquareAttacked(KingSquare(side), side);
    GameInProgress = 0;
    ReportMove(MoveFigures(mated ? MoveOutcome::kMated : MoveOutcome::kStalemated, side, besti));
    return mated ? -kMateScore : 0;
}

int PlayChosenMove(int side, int from, int to, int kind, int besti, int depth, int score) {
    // 1. Play the move.
    LastMoveCaptured = 0;
    LastMoveFrom = from;
    LastMoveTo = to;
    if (Board[to] != EMPTY) LastMoveCaptured = 1;
    FiftyMoveCount = IrreversibleMove(from, to) ? 0 : FiftyMoveCount + 1;
    PlayMove(from, to, kind);

    // 2. Depth reached, to the log.
    if (DepthLog) {
        std::fprintf(DepthLog, "move# %i  searched depth %i\n", GameLength / 2 + 1, depth);
        std::fflush(DepthLog);
    }

    // 3. Announce; the fifty-move rule ends the game after this move,
    // unless the move mates: a mate wins whatever the count.
    MoveReport report = MoveFigures(MoveOutcome::kSearched, side, besti);
    report.from = from;
    report.to = to;
    report.kind = kind;
    report.fiftyMoveDraw =
        FiftyMoveCount >= 100 && !Checkmated(side == kWhite ? kBlack : kWhite, 1);
    if (report.fiftyMoveDraw) {
        score = 0;
        GameInProgress = 0;
    }
    ReportMove(report);

    // 4. Keys of the new position for the repetition test.
    if (GameLength + 1 <= kGameRecordSize) {
        std::uint64_t after1 = 0, after2 = 0;
        PositionHash(side, CastleFlags, after1, after2);
        HashHistory[0][GameLength + 1] = after1;
        HashHistory[1][GameLength + 1] = after2;
    }
    return score;
}

void StartSearchClock() {
    StartTime = GetCentiseconds();
    TimeUp = 0;
    TimeCheckNodes = 0;
    NodesSearched = NodeCountOrigin;
    LeafNodes = NodeCountOrigin;
}

int Think(int side) {
    // 1. Clock. A fixed time per move replaces the budget of the game loop.
    if (FixedDepth == 0) StartTime = GetCentiseconds();
    TimeCheckNodes = 0;
    if (SearchTime != 0) {
        TimeCheckInterval = SearchTime * 15000;
        TimePerMove = SearchTime * 95;
        TimeLeft = TimePerMove * 100;
        TimeUp = 0;
    }

    // 2. Castling mask from the game's rights.
    CastleFlags = 0;
    if (WCanCastle) {
        if (WCastleKingside) CastleFlags += 1;
        if (WCastleQueenside) CastleFlags += 2;
    }
    if (BCanCastle) {
        if (BCastleKingside) CastleFlags += 4;
        if (BCastleQueenside) CastleFlags += 8;
    }

    // 3. Keys of the root.
    std::uint64_t key1 = 0, key2 = 0;
    PositionHash(side, CastleFlags, key1, key2);

    // 4. The root list, generated once for every iteration, and cut down to
    // the moves the driver allows.
    RootMoveCount = GenerateMoves(side, CastleFlags, 0);
    if (SearchMoves.count > 0) RestrictRootMoves();

    // 5. Book.
    if (BenchMode == 0 && BookEnabled && !FullRand) {
        if (PlayFromBook(side, RootMoveCount)) return 0;
    }

    // 6. Fresh search tables, and the piece counts the null move reads. The
    // lines of an earlier move are wiped too: the search follows row 0 and
    // credits the history of each row's first move, so a leftover line would
    // make the tree depend on what was searched before.
    for (int& last : PVLastPly) last = 0;
    PrimaryVariation = PrimaryVariationTable{};
    ClearOrderingTables();
    FollowPV = 0;
    RefreshPieceCount();

    // 7. Iterative deepening; iteration k searches k + 1 plies. Depths the
    // per-ply tables cannot hold are not started.
    const int maxDepth = MAXDEPTH < kMaxSearchDepth ? MAXDEPTH : kMaxSearchDepth;
    int iteration = 1;
    int best = kNoRootScore, lastbest = kNoRootScore;
    int besti = 0, lastbesti = 0;
    int alegalmove = 0, lastalegalmove = 0;
    int legalCount = 0;
    bool lastIterationDone = false;  // the loop ran every iteration MAXDEPTH allows
    bool onlySearch = false;         // the one search of a nearly spent clock ran
    if (maxDepth > 1) {
        for (;;) {
            // 7.1 - 7.2 One iteration; with under a second on the clock, a
            // single search of three plies. That search still reads the
            // clock: on a short clock with no increment a long game would
            // otherwise pay for a full three-ply search on every move and
            // lose on time. Cut off, or with no centisecond to spend, the
            // move comes from the two-ply search of step 8.
            best = kNoRootScore;
            if (TimeLeft <= 100 && FixedDepth <= 0) {
                if (TimePerMove > 0)
                    besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove, 16,
                                       side, key1, key2);
                else
                    TimeUp = 1;
                if (TimeUp) break;
                iteration = 2;
                onlySearch = true;
            } else {
                besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove,
                                   4 * iteration, side, key1, key2);
            }

            // 7.3 An iteration cut off by the clock does not count.
            if (FixedDepth == 0) {
                if (TimeUp) break;
                lastbest = best;
                lastalegalmove = alegalmove;
                lastbesti = besti;
            }

            // 7.4 Thinking line.
            ReportLine(iteration, best, side);

            // 7.5 A mate ends the search, as does the one search of a nearly
            // spent clock, and a single legal move when the clock sets the
            // budget: there is nothing to choose, and the time is better
            // kept. A search asked for a depth, or with no budget (endless,
            // pondering, analysing), goes on as asked. The last iteration
            // MAXDEPTH allows ends it too, leaving iteration at it so that
            // the depth reported is the depth searched.
            if (onlySearch || (legalCount == 1 && SearchOnTheClock()) || best > kMateFound) break;
            if (iteration + 1 >= maxDepth) {
                lastIterationDone = true;
                break;
            }
            iteration++;
        }
    }

    // 8. Make sure a move of this position was found.
    if (FixedDepth == 0) {
        if (iteration > 1 && best == kNoRootScore) {
            // The last iteration completed no root move: report the one before.
            best = lastbest;
            alegalmove = lastalegalmove;
            ReportLine(iteration, best, side);
        }
        if (iteration <= 1 && !lastIterationDone && best < kMateFound) {
            // The first iteration was cut off, ended the loop with a single
            // legal move, or never ran: search it again without the clock.
            TimeUp = 0;
            FixedDepth = 2;
            besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove,
                               4 * iteration, side, key1, key2);
            FixedDepth = 0;
            ReportLine(iteration, best, side);
            lastbest = best;
            lastalegalmove = alegalmove;
            lastbesti = besti;
        }
    } else if (maxDepth <= 1) {
        // A fixed depth under two plies still needs the first iteration.
        besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove, 4, side, key1,
                           key2);
        ReportLine(iteration, best, side);
    }

    // 9. Figures of the search.
    if (DepthLog) {
        std::fprintf(DepthLog,
                     "FixedDepth %d  depth %d  initdepth %d  best %d  lastbest %d besti %d  "
                     "lastbesti %d  alegalmove %d  lastalegalmove %d\n",
                     FixedDepth, iteration, 1, best, lastbest, besti, lastbesti, alegalmove,
                     lastalegalmove);
    }

    // 10-11. No legal move: checkmate or stalemate.
    if (alegalmove == 0 && best < kMateFound) return NoMoveToPlay(side, besti);

    // 12-17. Play the first move of the principal variation; the game score.
    return PlayChosenMove(side, PrimaryVariation.from[0][0], PrimaryVariation.to[0][0],
                          PrimaryVariation.kind[0][0], besti, iteration + 1, best);
}

}  // namespace velmorant
