// Whole games of the engine against itself, at the console and under the
// xboard protocol against a second copy, checked move by move.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "engine_process.h"
#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

bool IsResultLine(const std::string& line) {
    return line == "White mates!" || line == "Black mates!" || line == "Drawn Game!" ||
           line.rfind("1/2-1/2 {", 0) == 0;
}

TEST(SelfPlay, ConsoleGameToItsEndWithLegalMovesOnly) {
    // "go" hands every move to the engine, so it plays both sides.
    testing::EngineOptions options;
    options.args = {"-sd", "2"};
    for (int i = 0; i < 900; i++) options.input += "go\n";
    options.input += "quit\n";
    testing::EngineRun run = testing::RunEngine(options);
    ASSERT_EQ(run.status, 0);

    testing::ReplayStart();
    static const std::regex kFromTo(R"(^From: \d+   To: \d+$)");
    std::istringstream out(run.out);
    std::string line, result;
    int moves = 0;
    while (std::getline(out, line)) {
        if (IsResultLine(line)) {
            result = line;
            break;
        }
        if (!std::regex_match(line, kFromTo)) continue;
        std::string move;
        std::getline(out, move);
        ASSERT_TRUE(testing::ReplayMove(move)) << "illegal move " << move << " at " << moves;
        moves++;
    }
    EXPECT_FALSE(result.empty()) << "the game did not end";
    EXPECT_GT(moves, 10);
}

// Reads an engine's next move or result line, skipping blank lines.
std::string NextLine(testing::EngineProcess& engine) {
    std::string line;
    while (engine.ReadLine(line) && line.empty()) {
    }
    return line;
}

TEST(SelfPlay, XboardGameAgainstASecondCopy) {
    testing::EngineProcess white({"xboard", "-sd", "2"});
    testing::EngineProcess black({"xboard", "-sd", "2"});
    white.Send("new");
    black.Send("new");
    white.Send("go");

    static const std::regex kMoveLine(R"(^\d+\. \.\.\. ([a-h][1-8][a-h][1-8][nbrq]?)$)");
    testing::ReplayStart();
    testing::EngineProcess* mover = &white;
    testing::EngineProcess* other = &black;
    std::string result;
    int plies = 0;
    for (; plies < 900 && result.empty(); plies++) {
        std::string line = NextLine(*mover);
        std::smatch m;
        if (!std::regex_match(line, m, kMoveLine)) {
            ASSERT_TRUE(IsResultLine(line)) << "unexpected output: '" << line << "'";
            result = line;
            break;
        }
        ASSERT_TRUE(testing::ReplayMove(m[1])) << "illegal move " << m[1] << " at ply " << plies;
        other->Send(m[1]);
        // A move that ends the game is announced by the engine that made it
        // (mate, stalemate, the fifty-move rule) or by the one receiving it.
        std::swap(mover, other);
    }
    EXPECT_FALSE(result.empty()) << "no result after " << plies << " plies";
    EXPECT_GT(plies, 10) << result;
    white.Send("quit");
    black.Send("quit");
    EXPECT_EQ(white.Finish(), 0);
    EXPECT_EQ(black.Finish(), 0);
}

}  // namespace
}  // namespace velmorant
