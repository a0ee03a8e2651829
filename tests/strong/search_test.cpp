// The strong core's search: the positions it must solve within a node
// budget, its draws, its limits and clock, its records, and what it does
// with a table full of entries that do not fit.
#include "strong/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "strong/movegen.h"

namespace velmorant::strong::testing {
namespace {

// Records everything the search reports, and stops it or hits the ponder
// move after a given number of polls.
class Recorder : public SearchListener {
public:
    void OnIteration(const IterationInfo& info) override { iterations.push_back(info); }
    void OnCurrMove(const CurrMoveInfo& info) override { currMoves.push_back(info); }
    bool Interrupted() override {
        polls++;
        if (search && polls == ponderHitAt) search->PonderHit();
        return stopAt && polls >= stopAt;
    }

    std::vector<IterationInfo> iterations;
    std::vector<CurrMoveInfo> currMoves;
    int polls = 0;
    int stopAt = 0;
    int ponderHitAt = 0;
    Search* search = nullptr;
};

class StrongSearch : public ::testing::Test {
protected:
    StrongSearch() : table_(16), search_(std::make_unique<Search>(table_)) {}

    // A search from a clean table and clean histories.
    SearchResult Run(const Position& pos, const Limits& limits,
                     SearchListener* listener = nullptr) {
        table_.Clear();
        search_->ClearHistory();
        return search_->Run(pos, limits, listener);
    }
    SearchResult RunFen(const char* fen, const Limits& limits, SearchListener* listener = nullptr) {
        Position pos;
        EXPECT_TRUE(pos.SetFen(fen)) << fen;
        return Run(pos, limits, listener);
    }
    static Limits Nodes(std::uint64_t nodes) {
        Limits limits;
        limits.nodes = nodes;
        return limits;
    }
    static Limits Depth(int depth) {
        Limits limits;
        limits.depth = depth;
        return limits;
    }

    TranspositionTable table_;
    std::unique_ptr<Search> search_;
};

// Mates in two to four, a won pawn ending and known tactics: each must be
// solved within its node budget, on one thread, the same way every time.
TEST_F(StrongSearch, SolvesItsPositionsWithinTheirNodeBudgets) {
    struct Case {
        const char* fen;
        std::uint64_t nodes;
        std::vector<std::string> moves;  // the solutions
        int mate;                        // moves to mate, 0 when none is expected
        int atLeast;                     // otherwise the least score that shows the win
        const char* what;
    };
    const Case cases[] = {
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
         50000,
         {"d5f6"},
         2,
         0,
         "mate in 2 with a knight sacrifice"},
        {"7k/8/5K2/8/8/8/8/Q7 w - - 0 1",
         50000,
         {"a1g1", "a1a7", "f6g6", "f6f7"},
         2,
         0,
         "mate in 2 with the queen"},
        {"5rk1/5Npp/8/8/2Q5/8/6PP/6K1 w - - 0 1", 100000, {"f7h6"}, 3, 0, "mate in 3, smothered"},
        {"5r1k/6pp/8/6N1/2Q5/8/6PP/6K1 w - - 0 1", 200000, {"g5f7"}, 4, 0, "mate in 4, smothered"},
        {"6k1/6pp/8/2q5/6n1/8/6PP/5R1K b - - 0 1",
         200000,
         {"g4f2"},
         4,
         0,
         "mate in 4, smothered, for Black"},
        // The win shows only past depth 25; the aspiration window's
        // re-searches, as the score climbs from even to winning, make it
        // the dearest position of the table.
        {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
         2000000,
         {"a1b1"},
         0,
         150,
         "pawn ending won by the only king move"},
        {"8/ppp3k1/8/PPP5/8/8/8/6K1 w - - 0 1", 50000, {"b5b6"}, 0, 400, "pawn breakthrough"},
        {"4k3/pp6/8/1N1q4/8/8/PP6/4K3 w - - 0 1",
         50000,
         {"b5c7"},
         0,
         200,
         "knight fork of king and queen"},
        {"3k4/pp6/8/3q4/8/8/PP2K3/R5N1 w - - 0 1",
         50000,
         {"a1d1"},
         0,
         200,
         "the queen pinned to her king"},
        {"6k1/5ppp/8/8/1q6/8/5PPP/1B1Q2K1 w - - 0 1",
         50000,
         {"d1d8"},
         0,
         800,
         "back-rank check that clears h7 for the bishop"},
    };
    for (const Case& c : cases) {
        const SearchResult first = RunFen(c.fen, Nodes(c.nodes));
        EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), first.bestMove), c.moves.end())
            << c.what << ": played " << first.bestMove;
        if (c.mate) {
            EXPECT_EQ(first.mate, c.mate) << c.what;
        } else {
            EXPECT_EQ(first.mate, 0) << c.what;
            EXPECT_GE(first.score, c.atLeast) << c.what;
        }
        const SearchResult again = RunFen(c.fen, Nodes(c.nodes));
        EXPECT_EQ(again.nodes, first.nodes) << c.what;
        EXPECT_EQ(again.bestMove, first.bestMove) << c.what;
    }
}

TEST_F(StrongSearch, RepetitionsOfTheGameAreDraws) {
    // Black is a queen up, but the game already saw the position White's
    // king can go back to.
    const char* fen = "6k1/5ppp/1q6/8/8/8/5PPP/6K1 w - - 0 1";
    Position pos;
    ASSERT_TRUE(pos.SetGame(fen, {"g1h1", "g8h8", "h1g1", "h8g8"}));
    SearchResult result = Run(pos, Depth(6));
    EXPECT_EQ(result.bestMove, "g1h1");
    EXPECT_EQ(result.score, 0);

    // Set up from its FEN, the same position is lost.
    result = RunFen(fen, Depth(6));
    EXPECT_LT(result.score, -500);
}

TEST_F(StrongSearch, TheFiftyMoveRuleDrawsUnlessTheLastMoveMates) {
    // The hundredth half-move mates: a mate.
    SearchResult result = RunFen("7k/8/6K1/8/8/8/Q7/8 w - - 99 80", Depth(4));
    EXPECT_EQ(result.bestMove, "a2a8");
    EXPECT_EQ(result.mate, 1);
    // Any other hundredth half-move draws, a queen up or not.
    result = RunFen("8/8/8/4k3/8/8/8/4K2Q w - - 99 80", Depth(4));
    EXPECT_EQ(result.score, 0);
    result = RunFen("8/8/8/4k3/8/8/8/4K2Q w - - 0 80", Depth(4));
    EXPECT_GT(result.score, 500);
}

TEST_F(StrongSearch, WithoutALegalMoveGivesNoMove) {
    SearchResult result = RunFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", Depth(3));
    EXPECT_FALSE(result.best);
    EXPECT_EQ(result.bestMove, "0000");
    EXPECT_EQ(result.score, 0) << "stalemate";
    result = RunFen("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", Depth(3));
    EXPECT_FALSE(result.best);
    EXPECT_EQ(result.mate, 0);
    EXPECT_EQ(result.score, MatedIn(0));
}

// Every iteration to the depth asked is reported, with a line that can be
// played from the root, and every root move is announced once an iteration.
TEST_F(StrongSearch, ReportsEachIterationAndRootMove) {
    Recorder recorder;
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    const SearchResult result = RunFen(fen, Depth(7), &recorder);
    ASSERT_EQ(recorder.iterations.size(), 7u);
    Position root;
    ASSERT_TRUE(root.SetFen(fen));
    const int rootMoves = MoveList(root).Size();
    std::uint64_t lastNodes = 0;
    for (std::size_t i = 0; i < recorder.iterations.size(); i++) {
        const IterationInfo& info = recorder.iterations[i];
        EXPECT_EQ(info.depth, int(i + 1));
        EXPECT_GE(info.selDepth, info.depth);
        EXPECT_GT(info.nodes, lastNodes);
        lastNodes = info.nodes;
        EXPECT_GE(info.hashFull, 0);
        EXPECT_LE(info.hashFull, 1000);
        ASSERT_FALSE(info.pv.empty());
        Position line = root;
        for (const std::string& move : info.pv)
            ASSERT_TRUE(line.PlayGameMove(move)) << move << " in line of depth " << info.depth;
    }
    EXPECT_EQ(result.bestMove, recorder.iterations.back().pv[0]);
    EXPECT_EQ(result.ponderMove, recorder.iterations.back().pv[1]);
    EXPECT_EQ(result.depth, 7);
    EXPECT_EQ(recorder.currMoves.size(), std::size_t(7 * rootMoves));
    for (std::size_t i = 0; i < recorder.currMoves.size(); i++) {
        EXPECT_EQ(recorder.currMoves[i].number, int(i % rootMoves) + 1);
        EXPECT_EQ(recorder.currMoves[i].depth, int(i / rootMoves) + 1);
    }
}

TEST_F(StrongSearch, StopsAtTheNodeLimitAndWhenToldTo) {
    // A node limit stops the search at that node.
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    SearchResult result = RunFen(fen, Nodes(30000));
    EXPECT_EQ(result.nodes, 30000u);
    Position pos;
    ASSERT_TRUE(pos.SetFen(fen));
    EXPECT_TRUE(MoveList(pos).Contains(result.best));

    // However an iteration is cut short, the last line reported starts
    // with the move played.
    for (std::uint64_t nodes = 5000; nodes <= 200000; nodes += 15000) {
        Recorder lines;
        result = Run(pos, Nodes(nodes), &lines);
        ASSERT_FALSE(lines.iterations.empty());
        EXPECT_EQ(lines.iterations.back().pv[0], result.bestMove) << nodes << " nodes";
    }

    // Told to stop by the listener, it stops at that poll with a legal move.
    Recorder recorder;
    recorder.stopAt = 20;
    Limits infinite;
    infinite.infinite = true;
    result = RunFen(fen, infinite, &recorder);
    EXPECT_EQ(recorder.polls, 20);
    EXPECT_LE(result.nodes, 21 * Search::kPollInterval);
    EXPECT_TRUE(MoveList(pos).Contains(result.best));

    // Searches for a mate stop once one is found.
    Limits mate;
    mate.mate = 3;
    result = RunFen("5rk1/5Npp/8/8/2Q5/8/6PP/6K1 w - - 0 1", mate);
    EXPECT_EQ(result.mate, 3);
    EXPECT_EQ(result.bestMove, "f7h6");
}

// "searchmoves": only the moves named are searched, unless none of them
// is legal.
TEST_F(StrongSearch, SearchesOnlyTheRootMovesNamed) {
    const char* fen = "4k3/pp6/8/1N1q4/8/8/PP6/4K3 w - - 0 1";
    Position pos;
    ASSERT_TRUE(pos.SetFen(fen));
    Recorder recorder;
    Limits limits = Depth(4);
    limits.searchMoves = {pos.ParseMove("a2a3"), pos.ParseMove("b2b4")};
    SearchResult result = Run(pos, limits, &recorder);
    EXPECT_TRUE(result.bestMove == "a2a3" || result.bestMove == "b2b4") << result.bestMove;
    EXPECT_EQ(recorder.currMoves.size(), 8u);
    limits.searchMoves = {Move(kE2, kE4)};
    result = Run(pos, limits);
    EXPECT_EQ(result.bestMove, "b5c7");
}

// Pondering, the clock does not run: a move time long spent does not end
// the search before the ponder hit; after it, the search ends.
TEST_F(StrongSearch, PondersUntilThePonderHit) {
    Recorder recorder;
    recorder.search = search_.get();
    recorder.ponderHitAt = 200;
    Limits limits;
    limits.ponder = true;
    limits.movetime = 1;
    limits.moveOverhead = 0;
    const SearchResult result = RunFen(
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", limits, &recorder);
    EXPECT_GE(recorder.polls, 200);
    EXPECT_LE(recorder.polls, 202) << "the search goes on after the ponder hit";
    EXPECT_TRUE(result.best);

    // An infinite search that runs out of depth waits for its stop.
    Recorder waiting;
    waiting.stopAt = 50;
    Limits infinite;
    infinite.infinite = true;
    infinite.depth = 1;
    const SearchResult waited = RunFen("7k/8/5K2/8/8/8/8/Q7 w - - 0 1", infinite, &waiting);
    EXPECT_EQ(waiting.polls, 50);
    EXPECT_EQ(waited.depth, 1);
}

TEST_F(StrongSearch, ReturnsWithinAMoveTime) {
    Limits limits;
    limits.movetime = 100;
    const SearchResult result = RunFen(Position::kStartFen, limits);
    EXPECT_TRUE(result.best);
    EXPECT_LT(result.time, 2000);
    EXPECT_GE(result.time, 50);
}

// The budget from every form of time control: UCI's go and xboard's st,
// level, time and otim fill the same limits.
TEST(StrongTime, PlansABudgetForEveryTimeControl) {
    struct Case {
        std::int64_t movetime, wtime, btime, winc, binc;
        int movesToGo;
        Color us;
        std::int64_t soft, hard;
        const char* what;
    };
    const Case cases[] = {
        {1000, 0, 0, 0, 0, 0, kWhite, 970, 970, "a move time is used in full"},
        {0, 0, 0, 0, 0, 0, kWhite, 0, 0, "no clock, no limit"},
        {0, 60000, 1000, 0, 0, 0, kWhite, 856, 6848, "sudden death, a share of the clock"},
        {0, 1000, 60000, 0, 0, 0, kBlack, 856, 6848, "Black's clock for Black"},
        {0, 60000, 60000, 1000, 1000, 0, kWhite, 1342, 10736, "increments to come count"},
        {0, 60000, 60000, 0, 0, 20, kWhite, 1498, 11988, "moves to the next control"},
        {0, 60000, 60000, 0, 0, 1, kWhite, 29970, 59970, "the last move of a control"},
        {0, 50, 50, 0, 0, 0, kWhite, 1, 1, "a nearly empty clock"},
        {0, 20, 20, 0, 0, 0, kWhite, 1, 1, "less than the overhead"},
    };
    for (const Case& c : cases) {
        Limits limits;
        limits.movetime = c.movetime;
        limits.time[kWhite] = c.wtime;
        limits.time[kBlack] = c.btime;
        limits.inc[kWhite] = c.winc;
        limits.inc[kBlack] = c.binc;
        limits.movesToGo = c.movesToGo;
        const TimeBudget budget = PlanTime(limits, c.us);
        EXPECT_EQ(budget.soft, c.soft) << c.what;
        EXPECT_EQ(budget.hard, c.hard) << c.what;
        EXPECT_LE(budget.hard,
                  std::max<std::int64_t>(1, (c.us == kWhite ? c.wtime : c.btime) + c.movetime - 30))
            << c.what;
        limits.infinite = true;
        EXPECT_EQ(PlanTime(limits, c.us).hard, 0) << c.what;
    }
}

// Entries of the table under the keys of the positions searched, each with
// a random move: the moves are tested before they are played, so the
// search plays only legal moves and finds what it finds without them.
TEST_F(StrongSearch, NeverPlaysAMoveFromTheTableUntested) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Position pos;
    ASSERT_TRUE(pos.SetFen(fen));
    const SearchResult clean = Run(pos, Depth(5));

    table_.Clear();
    search_->ClearHistory();
    std::mt19937 rng(5);
    auto spoil = [&](const Position& p) {
        table_.Store(p.GetKey(), Move(std::uint16_t(rng())), 0, kNoValue,
                     TranspositionTable::kMinDepth, kBoundExact);
    };
    spoil(pos);
    for (const ScoredMove& m : MoveList(pos)) {
        pos.DoMove(m.move);
        spoil(pos);
        for (const ScoredMove& r : MoveList(pos)) {
            pos.DoMove(r.move);
            spoil(pos);
            pos.UndoMove(r.move);
        }
        pos.UndoMove(m.move);
    }
    const SearchResult spoiled = search_->Run(pos, Depth(5));
    EXPECT_TRUE(MoveList(pos).Contains(spoiled.best));
    EXPECT_TRUE(pos.IsOk());
    EXPECT_EQ(pos.Fen(), fen + std::string());
    EXPECT_NEAR(spoiled.score, clean.score, 60);
}

}  // namespace
}  // namespace velmorant::strong::testing
