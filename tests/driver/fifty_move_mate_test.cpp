// A checkmate delivered by the move that completes a hundred half-moves
// without a capture or a pawn move wins: the fifty-move rule draws only a
// game that goes on. Through every protocol, for the engine's own move and
// for the opponent's, and in the scores its searches report.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"
#include "engine_run.h"

namespace velmorant {
namespace {

using testing::EngineOptions;
using testing::EngineProcess;
using testing::EngineRun;
using testing::RunEngine;

EngineRun Session(const std::string& input, std::vector<std::string> args) {
    EngineOptions options;
    options.args = std::move(args);
    options.input = input;
    options.timeoutSeconds = 60;
    EngineRun run = RunEngine(options);
    EXPECT_FALSE(run.timedOut) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
    return run;
}

// White mates with Ra8 at once, or in two (Kg6 and Ra8, or Kf7 and Rh1),
// and Black's rook mates with Rh1 after Kh7. The half-move clocks below put the
// mating move on the hundredth half-move.
constexpr const char* kMateInOne = "7k/8/6K1/8/8/8/8/R7 w - - 99 80";
constexpr const char* kMateInTwo = "7k/8/5K2/8/8/8/8/R7 w - - 97 80";
constexpr const char* kRookMatesAfterKh7 = "7K/5k2/8/8/8/8/8/r7 w - - 98 80";

TEST(FiftyMoveMate, UciSearchesScoreTheMateAndPlayIt) {
    struct Case {
        const char* fen;
        const char* score;
        const char* move;  // the one move that mates, where there is one
    } cases[] = {
        {kMateInOne, "score mate 1 ", "bestmove a1a8"},
        {kMateInTwo, "score mate 2 ", "bestmove "},
    };
    EngineProcess engine({});
    engine.Send("uci");
    engine.Send("setoption name OwnBook value false");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        engine.Send(std::string("position fen ") + c.fen);
        engine.Send("go depth 6");
        std::string out, line;
        while (engine.ReadLine(line) && line.rfind("bestmove", 0) != 0) out += line + "\n";
        EXPECT_NE(out.find(c.score), std::string::npos) << out;
        EXPECT_EQ(line.rfind(c.move, 0), 0u) << line;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(FiftyMoveMate, XboardAnnouncesTheMateNotADraw) {
    // The engine's own mating move, then the opponent's, each on the
    // hundredth half-move.
    struct Case {
        const char* name;
        std::string input;
        const char* move;    // the engine's move
        const char* winner;  // in the result line
    } cases[] = {
        {"engine mates", "setboard " + std::string(kMateInOne) + "\nst 1\ngo\n", "move a1a8",
         "White mates"},
        {"opponent mates",
         "setboard " + std::string(kRookMatesAfterKh7) + "\nst 1\ngo\na1h1\n", "move h8h7",
         "Black mates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No "quit" after the moves: sent while the engine thinks, it would take
        // the move away; the end of the input ends the session after it.
        const EngineRun run = Session("xboard\nprotover 2\nnew\nforce\n" + c.input, {"xboard"});
        EXPECT_NE(run.out.find(c.move), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.winner), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("50 Move"), std::string::npos) << run.out;
    }
}

TEST(FiftyMoveMate, AQuietMoveOnTheHundredthHalfMoveStillDraws) {
    // Black's king has squares: the rook's check is no mate, and the count
    // reaches a hundred.
    const EngineRun run = Session(
        "xboard\nprotover 2\nnew\nforce\nsetboard 7K/8/5k2/8/8/8/8/r7 w - - 98 80\nst 1\ngo\n"
        "a1a8\n",
        {"xboard"});
    EXPECT_NE(run.out.find("1/2-1/2 {Draw by 50 Move Rule}"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace velmorant
