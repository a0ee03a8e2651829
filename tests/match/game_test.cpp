// A match game's rules apart from the engines: adjudication from the
// engines' scores, the moves of its score in standard algebraic notation,
// and the outcome handed from the game's process to the run.
#include "match/game.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/hash.h"
#include "soak/common.h"

namespace velmorant::match {
namespace {

using Scores = std::vector<std::optional<int>>;

// `moves` engine moves, White first, White's scores `white` and Black's
// `black` (each the mover's own).
Scores Alternating(int moves, std::optional<int> white, std::optional<int> black) {
    Scores scores;
    for (int i = 0; i < moves; i++) scores.push_back(i % 2 == 0 ? white : black);
    return scores;
}

TEST(Adjudication, DrawsWinsAndPlayingOn) {
    const Adjudication rules;
    struct Case {
        const char* what;
        Scores scores;
        int fullMoves;
        const char* verdict;
    };
    Scores oneMissing = Alternating(16, 3, -4);
    oneMissing[9].reset();
    Scores oneOutside = Alternating(16, 3, -4);
    oneOutside[0] = 11;  // the oldest of the last 16
    Scores blackDisagrees = Alternating(10, 1200, -1200);
    blackDisagrees[9] = -900;
    const Case cases[] = {
        {"eight moves each near zero after move 40", Alternating(16, 10, -10), 40, "1/2-1/2"},
        {"... but before move 40", Alternating(16, 10, -10), 39, ""},
        {"only seven moves each", Alternating(14, 0, 0), 60, ""},
        {"a move with no score", oneMissing, 60, ""},
        {"a score of 11 cp", oneOutside, 60, ""},
        {"White ahead for both, five moves each", Alternating(10, 1001, -1001), 20, "1-0"},
        {"Black ahead for both", Alternating(10, -1500, 1500), 20, "0-1"},
        {"Black does not agree", blackDisagrees, 20, ""},
        {"only four moves each", Alternating(8, 2000, -2000), 20, ""},
        {"both sides think they win", Alternating(10, 1500, 1500), 20, ""},
        {"exactly 1000 is not more", Alternating(10, 1000, -1000), 20, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Adjudicate(rules, c.scores, c.scores.size() % 2 == 1, c.fullMoves), c.verdict)
            << c.what;

    // Who moved last says whose scores are whose: the same numbers are
    // Black winning when Black's come last, White winning when White's do.
    Scores numbers = {-1200, 1200, -1200, 1200, -1200, 1200, -1200, 1200, -1200, 1200};
    EXPECT_EQ(Adjudicate(rules, numbers, false, 20), "0-1");
    EXPECT_EQ(Adjudicate(rules, numbers, true, 20), "1-0");

    Adjudication off;
    off.enabled = false;
    EXPECT_EQ(Adjudicate(off, Alternating(16, 0, 0), false, 80), "");
}

class Notation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitHashCodes(); }
    soak::Referee referee;
};

TEST_F(Notation, MovesAsAGameScoreWritesThem) {
    struct Case {
        soak::Line position;
        std::string move, san;
    };
    const Case cases[] = {
        {{"", {}}, "g1f3", "Nf3"},
        {{"", {}}, "e2e4", "e4"},
        // Two knights reach d2: the file tells them apart.
        {{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", {}}, "b1d2", "Nbd2"},
        // Two rooks on one file: the rank does.
        {{"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", {}}, "a1a3", "R1a3"},
        // Three queens: neither alone does.
        {{"6k1/8/8/8/Q2Q4/8/8/Q3K3 w - - 0 1", {}}, "a4d1", "Qa4d1"},
        {{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}}, "e1g1", "O-O"},
        {{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {}}, "e8c8", "O-O-O"},
        {{"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", {}}, "a7b8q", "axb8=Q+"},
        {{"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {}}, "a7a8n", "a8=N"},
        {{"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", {"d7d5"}}, "e5d6", "exd6"},
        {{"", {"f2f3", "e7e5", "g2g4"}}, "d8h4", "Qh4#"},
        {{"3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", {}}, "d8d1", "Rd1#"},
        {{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}}, "a1a8", "Ra8+"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(referee.Replay(c.position)) << c.san;
        EXPECT_EQ(referee.San(c.move), c.san);
        // Read back to the same move, and the board left as it was.
        EXPECT_EQ(referee.FromSan(c.san), c.move);
        EXPECT_TRUE(referee.IsLegal(c.move)) << c.san;
    }
    // What an engine sends, in either notation, becomes the move it names.
    ASSERT_TRUE(referee.Replay({"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}}));
    EXPECT_EQ(EngineMove(referee, "O-O"), "e1g1");
    EXPECT_EQ(EngineMove(referee, "e1c1"), "e1c1");
    EXPECT_EQ(EngineMove(referee, "Rb1"), "a1b1");
    EXPECT_EQ(EngineMove(referee, "Qd1"), "Qd1");  // no such move: kept to be refused

    referee.Begin("");
    EXPECT_EQ(referee.FromSan("0-0"), "");
    EXPECT_EQ(referee.FromSan("Nf6"), "");
    EXPECT_EQ(referee.FromSan("Nc3!?"), "b1c3");
}

TEST(Outcome, CrossesFromTheGamesProcessWhole) {
    GameOutcome sent;
    sent.result = "0-1";
    sent.reason = "White makes an illegal move: e1e3";
    sent.termination = "rules infraction";
    sent.plies = 31;
    sent.faults[0].illegal = 1;
    sent.faults[1].hangs = 2;
    sent.failures = {"A (White): illegal move e1e3\n  from: startpos\n  moves: e2e4"};
    sent.pgn = "[Event \"x\"]\n\n1. e4 {a comment} 0-1\n\n";
    GameOutcome got;
    ASSERT_TRUE(got.Parse(sent.Serialize()));
    EXPECT_EQ(got.Serialize(), sent.Serialize());
    EXPECT_EQ(got.failures, sent.failures);
    EXPECT_EQ(got.pgn, sent.pgn);
    EXPECT_EQ(got.HalvesA(true), 0);
    EXPECT_EQ(got.HalvesA(false), 2);
    EXPECT_FALSE(GameOutcome().Parse("result 1-0\n"));
}

}  // namespace
}  // namespace velmorant::match
