// Think: the iterative deepening loop, its forced searches, the clock, the
// thinking lines and logs, game-ending announcements, and the moves it plays.
#include "search/think.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "driver/display.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/tt.h"
#include "search_fixture.h"

namespace velmorant {
namespace {

using testing::SearchTest;
using testing::ThinkingField;
using testing::ThinkingLines;

// White's king is in check and can only take the rook on g2.
constexpr const char* kOneLegalMoveFen = "k7/8/8/8/8/8/6r1/r6K w - - 0 1";
constexpr const char* kMiddlegameFen =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1";

TEST_F(SearchTest, FixedDepthRunPostsEveryIterationAndLogsTheDepth) {
    Position(kMiddlegameFen, 5);
    PostMode = 1;
    RunThink();
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(ThinkingField(lines[i], 0), static_cast<long>(i) + 2);
        if (i > 0) {
            EXPECT_GT(ThinkingField(lines[i], 3), ThinkingField(lines[i - 1], 3));
        }
    }
    // Every thinking line is followed by an empty line.
    EXPECT_NE(out.find(lines.back() + "\n\n"), std::string::npos);
    EXPECT_NE(out.find("besti = "), std::string::npos);
    EXPECT_NE(out.find("Branch Factor = "), std::string::npos);

    // The loop never records completed iterations with a fixed depth.
    EXPECT_EQ(depthLog.find("FixedDepth 5  depth 4  initdepth 1  best "), 0u) << depthLog;
    EXPECT_NE(depthLog.find(" lastbest -1000999 besti "), std::string::npos);
    EXPECT_NE(depthLog.find("  lastbesti 0  alegalmove 1  lastalegalmove 0\n"), std::string::npos);
    EXPECT_NE(depthLog.find("move# 1  searched depth 5\n"), std::string::npos);
}

TEST_F(SearchTest, ThinkPlaysTheFirstMoveOfTheLineWithoutRecordingIt) {
    Position(kMiddlegameFen, 4);
    XboardMode = 1;
    const int from = -1;
    RunThink();
    ASSERT_NE(LastMoveFrom, from);
    EXPECT_EQ(LastMoveFrom, PrimaryVariation.from[0][0]);
    EXPECT_EQ(LastMoveTo, PrimaryVariation.to[0][0]);
    EXPECT_EQ(Board[LastMoveFrom], EMPTY);
    EXPECT_EQ(out, "\n1. ... " + std::string(1, "abcdefgh"[LastMoveFrom & 7]) +
                       std::to_string(LastMoveFrom / 8 + 1) + "abcdefgh"[LastMoveTo & 7] +
                       std::to_string(LastMoveTo / 8 + 1) + "\n");
    // The game loop records the move and switches sides.
    EXPECT_EQ(GameLength, 0);
    EXPECT_EQ(SideToMove, kWhite);
    // The repetition history holds the new position, keyed for the side that moved.
    std::uint64_t k1, k2;
    PositionHash(kWhite, CastleFlags, k1, k2);
    EXPECT_EQ(HashHistory[0][1], k1);
    EXPECT_EQ(HashHistory[1][1], k2);
    EXPECT_TRUE(BoardIsOk());
}

TEST_F(SearchTest, SearchTimeSetsTheBudgetAndTheClockInterval) {
    Position(kMiddlegameFen, 2);
    SearchTime = 5;
    RunThink();
    EXPECT_EQ(TimePerMove, 475);
    EXPECT_EQ(TimeLeft, 47500);
    EXPECT_EQ(TimeCheckInterval, 75000);
}

TEST_F(SearchTest, SingleLegalMoveEndsAfterTheFirstIterationOnlyOnTheClock) {
    // On the clock the one move is played after the first iteration; a
    // fixed depth is searched to the full depth all the same.
    struct Case {
        int fixedDepth;
        std::vector<long> depths;  // timed: iteration 1 and the forced search again
    } cases[] = {{0, {2, 2}}, {6, {2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedDepth);
        Position(kOneLegalMoveFen, 6);
        FixedDepth = c.fixedDepth;
        PostMode = 1;
        RunThink();
        const std::vector<std::string> lines = ThinkingLines(out);
        ASSERT_EQ(lines.size(), c.depths.size()) << out;
        for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(ThinkingField(lines[i], 0), c.depths[i]);
        EXPECT_EQ(LastMoveFrom, H1);
        EXPECT_EQ(LastMoveTo, G2);
        const std::string searched = "move# 1  searched depth " +
                                     std::to_string(c.depths.back()) + "\n";
        EXPECT_NE(depthLog.find(searched), std::string::npos) << depthLog;
        EXPECT_EQ(FixedDepth, c.fixedDepth);
    }
}

TEST_F(SearchTest, MaxDepthOneOrTwoSearchesTwoPliesOnce) {
    struct Case {
        int maxDepth, fixedDepth;
    } cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxDepth) + " " + std::to_string(c.fixedDepth));
        Position(kMiddlegameFen, c.maxDepth);
        FixedDepth = c.fixedDepth;
        PostMode = 1;
        const int score = RunThink();
        const std::vector<std::string> lines = ThinkingLines(out);
        ASSERT_EQ(lines.size(), 1u) << out;
        EXPECT_EQ(ThinkingField(lines[0], 0), 2);
        EXPECT_EQ(out.find("mates"), std::string::npos);
        EXPECT_EQ(out.find("Drawn"), std::string::npos);
        EXPECT_GT(score, -5000);
        EXPECT_EQ(GameInProgress, 1);
        EXPECT_EQ(Board[LastMoveFrom], EMPTY);
    }
}

TEST_F(SearchTest, DepthBeyondThePlyTablesStopsAtTheDeepestTheyHold) {
    // Bare kings keep every iteration cheap, so the loop runs to its limit.
    Position("k7/8/8/8/8/8/8/K7 w - - 0 1", 1000);
    PostMode = 1;
    RunThink();
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ThinkingField(lines.back(), 0), kMaxSearchDepth);
    EXPECT_NE(depthLog.find("move# 1  searched depth " + std::to_string(kMaxSearchDepth) + "\n"),
              std::string::npos);
    EXPECT_TRUE(BoardIsOk());
}

TEST_F(SearchTest, UnderASecondLeftSearchesOnceToThreePlies) {
    Position(kMiddlegameFen, 10);
    FixedDepth = 0;
    TimeLeft = 100;
    TimeCheckInterval = 1;
    TimePerMove = 1000000;  // the clock is read, but never runs out here
    PostMode = 1;
    RunThink();
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(ThinkingField(lines[0], 0), 3);
    EXPECT_NE(depthLog.find("move# 1  searched depth 3\n"), std::string::npos);
    EXPECT_EQ(FixedDepth, 0);
    EXPECT_EQ(TimeUp, 0);

    // It is the one root search at depth 16 (three plies below the root moves).
    const int from = LastMoveFrom, to = LastMoveTo;
    Position(kMiddlegameFen, 10);
    PrepareNode(kWhite);
    PrimaryVariation = PrimaryVariationTable{};
    RootMoveCount = GenerateMoves(kWhite, CastleFlags, 0);
    FixedDepth = 4;
    int best = kNoRootScore, legalCount = 0, legalFound = 0;
    RootSearch(4, best, -999999, 999999, legalCount, legalFound, 16, kWhite, key1, key2);
    EXPECT_EQ(ThinkingField(lines[0], 1), best / 10);
    EXPECT_EQ(ThinkingField(lines[0], 3), static_cast<long>(NodesSearched) + LeafNodes);
    EXPECT_EQ(PrimaryVariation.from[0][0], from);
    EXPECT_EQ(PrimaryVariation.to[0][0], to);
}

TEST_F(SearchTest, UnderASecondWithTheBudgetSpentFallsBackToTheTwoPlySearch) {
    // A budget rounded down to nothing, or an overdrawn one: no three-ply
    // search is started, and the move comes from the forced two-ply search.
    for (int budget : {0, -1}) {
        Position(kMiddlegameFen, 10);
        FixedDepth = 0;
        TimeLeft = 40;
        TimeCheckInterval = 1;
        TimePerMove = budget;
        PostMode = 1;
        out.clear();
        RunThink();
        const std::vector<std::string> lines = ThinkingLines(out);
        ASSERT_EQ(lines.size(), 1u) << out;
        EXPECT_EQ(ThinkingField(lines[0], 0), 2) << "budget " << budget;
        EXPECT_EQ(TimeUp, 0);
        EXPECT_EQ(FixedDepth, 0);
        EXPECT_EQ(Board[LastMoveFrom], EMPTY);
        EXPECT_NE(Board[LastMoveTo], EMPTY);
        EXPECT_TRUE(BoardIsOk());
    }
}

TEST_F(SearchTest, ClockCutsTheFirstIterationAndAForcedSearchFindsAMove) {
    Position(kMiddlegameFen, 10);
    FixedDepth = 0;
    TimeCheckInterval = 1;
    TimePerMove = -1;  // spent before the first clock reading
    PostMode = 1;
    RunThink();
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_EQ(lines.size(), 1u) << out;  // only the forced search completes
    EXPECT_EQ(ThinkingField(lines[0], 0), 2);
    EXPECT_EQ(TimeUp, 0);
    EXPECT_EQ(FixedDepth, 0);
    EXPECT_EQ(Board[LastMoveFrom], EMPTY);
    EXPECT_NE(Board[LastMoveTo], EMPTY);
    EXPECT_TRUE(BoardIsOk());
}

TEST_F(SearchTest, IterationCutBeforeAnyRootMoveReportsTheOneBefore) {
    // The clock nodes of the first iteration alone, counted without the clock.
    Position(kMiddlegameFen, 2);
    RunThink();
    const int firstIterationNodes = TimeCheckNodes;
    const int from = LastMoveFrom, to = LastMoveTo;

    // The clock is read once the second iteration has begun, and the time is
    // already spent: its first root move is cut off.
    Position(kMiddlegameFen, 10);
    FixedDepth = 0;
    TimeCheckInterval = firstIterationNodes + 1;
    TimePerMove = -1;
    PostMode = 1;
    const int score = RunThink();
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(ThinkingField(lines[0], 0), 2);
    EXPECT_EQ(ThinkingField(lines[1], 0), 3);
    EXPECT_EQ(ThinkingField(lines[1], 1), ThinkingField(lines[0], 1));
    EXPECT_EQ(ThinkingField(lines[0], 1), score / 10);
    EXPECT_EQ(LastMoveFrom, from);
    EXPECT_EQ(LastMoveTo, to);
    const std::string best = std::to_string(score);
    EXPECT_EQ(depthLog.find("FixedDepth 0  depth 2  initdepth 1  best " + best + "  lastbest " +
                            best + " besti 0  lastbesti "),
              0u)
        << depthLog;
}

TEST_F(SearchTest, FixedDepthSearchNeverReadsTheClock) {
    Position(kMiddlegameFen, 4);
    TimeCheckInterval = 1;
    TimePerMove = -1;
    StartTime = GetCentiseconds() - 100000;
    ElapsedTime = -7;
    PostMode = 1;
    RunThink();
    EXPECT_EQ(TimeUp, 0);
    EXPECT_EQ(ElapsedTime, -7);
    EXPECT_EQ(ThinkingLines(out).size(), 3u);
}

TEST_F(SearchTest, MateInOneEndsTheSearchAfterTheFirstIteration) {
    Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 8);
    FixedDepth = 0;
    PostMode = 1;
    EXPECT_EQ(RunThink(), 999999);
    const std::vector<std::string> lines = ThinkingLines(out);
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(lines[0].rfind("2 99999 ", 0), 0u) << lines[0];
    EXPECT_EQ(LastMoveFrom, A1);
    EXPECT_EQ(LastMoveTo, A8);
}

TEST_F(SearchTest, NoLegalMoveAnnouncesTheResult) {
    struct Case {
        const char* fen;
        const char* message;
        int score;
    } cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "White mates!\n", -999999},
        {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", "Black mates!\n", -999999},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Drawn Game!\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        for (int fixedDepth : {0, 3}) {
            Position(c.fen, 3);
            FixedDepth = fixedDepth;
            std::uint64_t before1, before2;
            PositionHash(SideToMove, CastleFlags, before1, before2);
            EXPECT_EQ(RunThink(), c.score);
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            EXPECT_EQ(GameInProgress, 0);
            EXPECT_EQ(out.find("Branch Factor"), std::string::npos);
            std::uint64_t after1, after2;
            PositionHash(SideToMove, CastleFlags, after1, after2);
            EXPECT_EQ(after1, before1);  // no move played
        }
    }
}

TEST_F(SearchTest, FiftyMoveLimitReachedByTheMoveDrawsTheGameUnlessItMates) {
    // A quiet move draws; a pawn move resets the count and the game goes on;
    // a quiet move that mates wins.
    struct Case {
        const char* fen;
        bool drawn;
        int from, to;  // the move played, when the game goes on
        int fifty;     // the count after it
    } cases[] = {
        {"7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", true, 0, 0, 100},
        {"7k/8/5K2/8/8/8/1P6/1Q6 w - - 0 1", false, B2, 0, 0},
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", false, B1, B8, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Position(c.fen, 3);
        FiftyMoveCount = 99;
        const int score = RunThink();
        EXPECT_EQ(out.find("1/2-1/2 {Draw by 50 Move Rule}\n") != std::string::npos, c.drawn);
        EXPECT_EQ(GameInProgress, c.drawn ? 0 : 1);
        EXPECT_EQ(FiftyMoveCount, c.fifty);
        if (c.drawn) {
            EXPECT_EQ(score, 0);
        } else {
            EXPECT_GT(score, 5000);
            EXPECT_EQ(LastMoveFrom, c.from);
            if (c.to) {
                EXPECT_EQ(LastMoveTo, c.to);
            }
        }
    }
}

TEST_F(SearchTest, XboardMoveLineCarriesThePromotionLetter) {
    Position("8/4P1k1/3q4/7p/8/8/7P/K7 w - - 0 1", 4);
    XboardMode = 1;
    GameLength = 0;
    RunThink();
    EXPECT_EQ(out, "\n1. ... e7e8n\n");
    EXPECT_EQ(Board[E8], WKNIGHT);
}

// Tactics a working search solves at a fixed depth and a broken one misses.
TEST_F(SearchTest, SolvesTacticalPositions) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        int from, to, kind;  // expected move, from -1 when several solve it
        int minScore, maxScore;
    } cases[] = {
        {"back-rank mate in one", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 3, A1, A8, 0, 999999,
         999999},
        {"mate in two", "7k/8/5K2/8/8/8/8/R7 w - - 0 1", 4, -1, -1, 0, 999998, 999998},
        {"mate in three", "3k4/8/8/3K4/8/8/8/7R w - - 0 1", 6, -1, -1, 0, 999997, 999997},
        {"knight fork wins the rook", "r3k3/7p/8/3N4/8/8/7P/4K3 w - - 0 1", 4, D5, C7, 0, 1, 20000},
        {"queen sacrifice into stalemate", "7k/5Q2/R7/1R6/8/8/2q5/7K b - - 0 1", 3, -1, -1, 0, 0,
         0},
        {"promotion to a knight with check", "8/4P1k1/3q4/7p/8/8/7P/K7 w - - 0 1", 4, E7, E8,
         WKNIGHT, 1000, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position(c.fen, c.depth);
        const int score = RunThink();
        EXPECT_GE(score, c.minScore);
        EXPECT_LE(score, c.maxScore);
        if (c.from >= 0) {
            EXPECT_EQ(LastMoveFrom, c.from);
            EXPECT_EQ(LastMoveTo, c.to);
            EXPECT_EQ(PrimaryVariation.kind[0][0], c.kind);
        }
    }
    // The stalemating sacrifice is the queen's check on g2 or h2.
    Position("7k/5Q2/R7/1R6/8/8/2q5/7K b - - 0 1", 3);
    RunThink();
    EXPECT_EQ(LastMoveFrom, C2);
    EXPECT_TRUE(LastMoveTo == G2 || LastMoveTo == H2) << LastMoveTo;
}

TEST_F(SearchTest, PrincipalVariationIsTheMatingLine) {
    // Mate in three: the line's first five moves are legal one after the other
    // and leave Black mated. (With the table on, a node answered by it keeps
    // no line of its own, so the line may stop short.)
    Position("3k4/8/8/3K4/8/8/8/7R w - - 0 1", 6);
    TTEnabled = 0;
    ASSERT_EQ(RunThink(), 999997);
    int line[5][3];
    ASSERT_GE(PVLastPly[0], 4);
    for (int k = 0; k < 5; k++) {
        line[k][0] = PrimaryVariation.from[0][k];
        line[k][1] = PrimaryVariation.to[0][k];
        line[k][2] = PrimaryVariation.kind[0][k];
    }
    Position("3k4/8/8/3K4/8/8/8/7R w - - 0 1", 6);
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(testing::LegalMoves(SideToMove, 0).count({line[k][0], line[k][1], line[k][2]}));
        PlayMove(line[k][0], line[k][1], line[k][2]);
        SideToMove ^= 1;
    }
    EXPECT_TRUE(testing::LegalMoves(kBlack, 0).empty());
    EXPECT_TRUE(SquareAttacked(KingSquare(kBlack), kBlack));
}

TEST_F(SearchTest, NextIterationSearchesThePreviousLineFirst) {
    // Too little material for null moves and too shallow for INTPD, so the
    // first moves the trace shows at each ply are those of the line searched first.
    const char* fen = "4k3/ppp5/8/3n4/8/2N5/PPP5/4K3 w - - 0 1";
    Position(fen, 2);
    RunThink();
    const std::string root = MoveText(PrimaryVariation.from[0][0], PrimaryVariation.to[0][0]);
    const std::string reply = MoveText(PrimaryVariation.from[0][1], PrimaryVariation.to[0][1]);

    Position(fen, 3);
    StartTrace();
    RunThink();
    const std::string trace = TraceText();
    const size_t second = trace.find("starting depth = 9\n");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(trace.find("{" + root + " ", second), second + 19) << trace.substr(second, 300);
    const size_t firstReply = trace.find("{    ", second);
    ASSERT_NE(firstReply, std::string::npos);
    EXPECT_EQ(trace.substr(firstReply + 5, 5), reply + " ");
}

TEST_F(SearchTest, SameSearchTwiceGivesTheSameTree) {
    struct Result {
        int score, from, to;
        long long nodes, leaves, hits;
        std::string out;
    };
    auto search = [this]() {
        Position("r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 1", 5);
        PostMode = 1;
        const long long hits = TTHits;
        const int score = RunThink();
        return Result{score,     LastMoveFrom,  LastMoveTo, NodesSearched,
                      LeafNodes, TTHits - hits, out};
    };
    const Result first = search();
    const Result second = search();
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.from, second.from);
    EXPECT_EQ(first.to, second.to);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.leaves, second.leaves);
    EXPECT_EQ(first.hits, second.hits);
    EXPECT_EQ(first.out, second.out);
    EXPECT_GT(first.nodes, 1000);
}

}  // namespace
}  // namespace velmorant
