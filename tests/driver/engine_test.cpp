// The engine run as a program: switches, console and xboard sessions,
// entered moves, force mode and the end of input.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

using testing::CountOccurrences;
using testing::EngineOptions;
using testing::EngineRun;
using testing::RunEngine;

EngineRun RunWith(std::vector<std::string> args, std::string input) {
    EngineOptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    return RunEngine(options);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The engine's moves in xboard form ("1. ... e7e5"), in order.
std::vector<std::string> XboardMoves(const std::string& out) {
    static const std::regex kMoveLine(R"(^\d+\. \.\.\. ([a-h][1-8][a-h][1-8][nbrq]?)$)");
    std::vector<std::string> moves;
    for (const std::string& line : Lines(out)) {
        std::smatch m;
        if (std::regex_match(line, m, kMoveLine)) moves.push_back(m[1]);
    }
    return moves;
}

constexpr const char* kHelp =
    "xboard   used when interfacing with xboard\n"
    "-bench  run an internal benchmark suite\n"
    "-bench3 run an internal benchmark suite\n"
    "-fd  n    fixes search depth to n ply (min n = 3)\n"
    "-lpf filename  loads specified position file\n"
    "-sd  n   sets max search depth to n ply (min n = 3)\n"
    "-st  n   sets search time per move to n seconds\n"
    "-ts  filename run through a testsuite (EPD Format)\n"
    "-tc  n   sets total time for game to n seconds\n";

TEST(EngineSwitches, GreetingAndQuit) {
    EngineRun run = RunWith({}, "quit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("\nHello! I am Velmorant\nMAXDEPTH = 26\nEnter Move: quit\n", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("Bye, Thanks for the match.\n"), std::string::npos);
    EXPECT_TRUE(run.files.count("depth.log"));
    EXPECT_TRUE(run.files.count("trace.log"));
}

TEST(EngineSwitches, HelpAndVersionNeedNoBookAndWriteNoLog) {
    const std::string version = "Velmorant " VELMORANT_VERSION "\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-h"}, kHelp},
        {{"-help"}, kHelp},
        {{"--help"}, kHelp},
        {{"-fd", "3", "-h"}, kHelp},
        {{"-v"}, version},
        {{"--version"}, version},
        {{"xboard", "--version"}, version},
    };
    for (const auto& c : cases) {
        EngineOptions options;
        options.args = c.args;
        options.input = "quit\n";
        options.withBook = false;
        EngineRun run = RunEngine(options);
        EXPECT_EQ(run.status, 0) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
        EXPECT_TRUE(run.files.empty()) << c.args.back();
    }
}

TEST(EngineSwitches, OnlyAWholeHelpSwitchAsksForHelp) {
    // An argument that merely holds "-h", or a file name given to a switch,
    // is no call for help.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* shown;
    } cases[] = {
        {{"x-hy"}, 0, "Hello! I am Velmorant\n"},
        {{"-ts", "my-hard.epd", "-fd", "2"}, 0, "Total Correct 1  Total Mistaken 0\n"},
        {{"-lpf", "-h"}, 1, "ERROR: opening file -h\n"},
    };
    for (const auto& c : cases) {
        EngineOptions options;
        options.args = c.args;
        options.input = "quit\n";
        options.files["my-hard.epd"] = "4k3/8/8/3n4/4P3/8/8/4K3 w - - bm exd5;\n";
        EngineRun run = RunEngine(options);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.args[0] << run.out;
        EXPECT_EQ(run.out.find(kHelp), std::string::npos) << c.args[0];
    }
}

TEST(EngineSwitches, DepthSwitches) {
    EXPECT_NE(RunWith({"-fd", "5"}, "quit\n").out.find("MAXDEPTH = 5\n"), std::string::npos);
    EXPECT_NE(RunWith({"-sd", "4"}, "quit\n").out.find("MAXDEPTH = 4\n"), std::string::npos);
    // A value-taking switch at the end has no value and is ignored.
    EngineRun last = RunWith({"-sd"}, "quit\n");
    EXPECT_EQ(last.status, 0);
    EXPECT_NE(last.out.find("MAXDEPTH = 26\n"), std::string::npos);
}

TEST(EngineSwitches, BenchmarkSwitchesMatchAsSubstrings) {
    // "-bench" matches every suite's switch; a later, longer match wins, and
    // an unknown suite number stays with suite 1.
    EngineRun nine = RunWith({"-bench9", "-fd", "2"}, "");
    EXPECT_EQ(nine.status, 0);
    EXPECT_NE(nine.out.find("Running benchmark -- There are six positions.\n"), std::string::npos);
    EngineRun three = RunWith({"-bench3", "-fd", "2"}, "");
    EXPECT_EQ(three.status, 0);
    EXPECT_EQ(three.out.find("Running benchmark"), std::string::npos);
    EXPECT_EQ(CountOccurrences(three.out, "Game Score "), 4);
}

TEST(EngineSwitches, PositionFileAndGameTimeFromTheSameArguments) {
    EngineOptions options;
    // The "-tc" test also matches the file name, so 600 becomes the game time.
    options.args = {"-lpf", "a-tc.fen", "600", "-fd", "2"};
    options.files["a-tc.fen"] = "4k3/8/8/8/8/8/4P3/4K3 w - -\n";
    options.input = "e2e3\nquit\n";
    EngineRun run = RunEngine(options);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(" - - - - k - - -\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("TimePerMove 1000 time left 60000\n"), std::string::npos) << run.out;
}

TEST(EngineClock, BudgetFollowsTheReportedClockAndTheIncrementInSeconds) {
    // The budget of a move made on "go" comes from the clock reported just
    // before, not from the default five-minute game: a sixtieth of the clock
    // plus the increment, nine tenths of it.
    const struct {
        const char* commands;
        const char* budget;
    } cases[] = {
        {"time 300\notim 300\n", "TimePerMove 4 time left"},
        {"level 0 1 2\ntime 6000\n", "TimePerMove 270 time left"},
        {"level 0 1:30 0.5\ntime 6000\n", "TimePerMove 135 time left"},
    };
    const std::string endgame = "setboard 8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 60\n";
    for (const auto& c : cases) {
        EngineRun run = RunWith({}, endgame + c.commands + "go\nquit\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(c.budget), std::string::npos) << c.commands << run.out;
    }
}

TEST(EngineSwitches, MissingPositionFileEndsTheProgram) {
    EngineRun run = RunWith({"-lpf", "nowhere.fen"}, "quit\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("ERROR: opening file nowhere.fen\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Hello!"), std::string::npos);
}

TEST(ConsoleGame, EngineAnswersWithBoardAndScores) {
    EngineRun run = RunWith({"-fd", "2"}, "e2e4\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Enter Move: e2e4\nGame Score 0\nFrom: 12   To: 28\ne2e4\n"),
              std::string::npos);
    EXPECT_EQ(CountOccurrences(run.out, "Game Score"), 2);
    EXPECT_EQ(CountOccurrences(run.out, "From: "), 2);
    EXPECT_NE(run.out.find("Move # 1 time this move"), std::string::npos);
    EXPECT_NE(run.files["depth.log"].find("Time for next move is"), std::string::npos);
}

TEST(ConsoleGame, IllegalAndGarbageInputIsRefusedAndTheGameGoesOn) {
    EngineRun run = RunWith({"-fd", "2"}, "e2e5\ne7e5\ne3e4\nxyzzy\na9\ni2i3\nh0h8\ne2e4\nquit\n");
    EXPECT_EQ(run.status, 0);
    for (const char* bad : {"e2e5", "e7e5", "e3e4", "h0h8"})
        EXPECT_NE(run.out.find(std::string("Illegal move: ") + bad + "\n"), std::string::npos)
            << bad;
    EXPECT_EQ(run.out.find("Illegal move: xyzzy"), std::string::npos);
    EXPECT_EQ(run.out.find("Illegal move: a9"), std::string::npos);
    EXPECT_EQ(CountOccurrences(run.out, "Game Score"), 2);  // e2e4 and the reply
}

TEST(ConsoleGame, EndOfInputEndsTheProgram) {
    EngineRun run = RunWith({"-fd", "2"}, "e2e4");  // no newline, no quit
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Bye, Thanks for the match.\n"), std::string::npos);
    EXPECT_EQ(RunWith({}, "").status, 0);
}

TEST(ConsoleGame, DepthCommandTalksAtTheConsole) {
    EngineRun run = RunWith({}, "Depth 7\nquit\n");
    EXPECT_NE(run.out.find("setting MAXDEPTH\nscanstring Depth\nMAXDEPTH 7\n"), std::string::npos);
    EngineRun xboard = RunWith({"xboard"}, "Depth 7\nquit\n");
    EXPECT_EQ(xboard.out.find("MAXDEPTH"), std::string::npos);
}

TEST(ConsoleGame, NewStartsAgainFromTheStartingPosition) {
    EngineRun run = RunWith({"-fd", "2"}, "e2e4\nnew\nd2d4\nquit\n");
    EXPECT_EQ(run.out.find("Illegal move: d2d4"), std::string::npos);
    // After "new" the opponent is White again: d2d4 is played from the start.
    EXPECT_NE(run.out.find(" - - - P - - - -\n - - - - - - - -\n P P P - P P P P\n"),
              std::string::npos);
}

TEST(XboardSession, PrintsOnlyMoveLinesAndPlaysLegalMoves) {
    EngineRun run = RunWith({"xboard", "-sd", "3"},
                            "new\nlevel 40 5 0\ntime 30000\notim 30000\ne2e4\n"
                            "time 29000\notim 29000\nd2d4\nquit\n");
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 2u) << run.out;
    testing::ReplayStart();
    EXPECT_TRUE(testing::ReplayMove("e2e4"));
    EXPECT_TRUE(testing::ReplayMove(moves[0]));
    EXPECT_TRUE(testing::ReplayMove("d2d4") ||
                run.out.find("Illegal move: d2d4") != std::string::npos);
    // Nothing but move lines, blank lines and the farewell.
    for (const std::string& line : Lines(run.out)) {
        bool allowed = line.empty() || std::regex_match(line, std::regex(R"(\d+\. \.\.\. \w+)")) ||
                       line == "Bye, Thanks for the match." || line.rfind("Illegal move", 0) == 0;
        EXPECT_TRUE(allowed) << "unexpected output: " << line;
    }
    EXPECT_NE(run.out.find("\n1. ... " + moves[0] + "\n"), std::string::npos);
}

TEST(XboardSession, ForceModeEntersMovesForBothSidesIntoTheRecord) {
    // After the moves the engine plays the side whose turn it is, and
    // numbers its move after the two recorded moves.
    EngineRun run = RunWith({"xboard", "-sd", "2"}, "new\nforce\ne2e4\ne7e5\ngo\nquit\n");
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    EXPECT_NE(run.out.find("\n2. ... " + moves[0]), std::string::npos) << run.out;
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("e2e4"));
    ASSERT_TRUE(testing::ReplayMove("e7e5"));
    EXPECT_TRUE(testing::ReplayMove(moves[0])) << moves[0];
}

TEST(XboardSession, ForceModeChecksEachMoveForTheSideWhoseTurnItIs) {
    EngineRun run = RunWith({"xboard", "-sd", "2"},
                            "new\nforce\ne2e4\ne2e4\ng8f6\ne4e5\nd7d5\ne5d6\nblack\ngo\nquit\n");
    EXPECT_EQ(CountOccurrences(run.out, "Illegal move:"), 1) << run.out;
    EXPECT_NE(run.out.find("Illegal move: e2e4"), std::string::npos);
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    // The en passant capture was taken: Black's reply is legal after it.
    testing::ReplayStart();
    for (const char* m : {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6"})
        ASSERT_TRUE(testing::ReplayMove(m));
    EXPECT_TRUE(testing::ReplayMove(moves[0])) << moves[0];
}

TEST(XboardSession, TheSideToMoveFollowsTheMovesEnteredInForceMode) {
    // However force mode is entered again, the next move is for the side
    // whose turn it is on the board, and "go" makes the engine play it; a
    // king is never taken. At the console as in xboard mode.
    struct Case {
        const char* input;
        std::vector<const char*> played;  // the moves the engine must have taken
        int illegal;                      // "Illegal move" lines expected
    } cases[] = {
        {"new\nforce\ne2e4\nforce\ne7e5\nforce\ngo\n", {"e2e4", "e7e5"}, 0},
        {"new\nforce\ne2e4\nforce\ngo\n", {"e2e4"}, 0},
        {"new\nforce\ne2e4\nf7f6\nd1h5\nforce\nh5e8\ngo\n", {"e2e4", "f7f6", "d1h5"}, 1},
        {"new\nforce\ne2e4\nf7f6\nd1h5\nwhite\nh5e8\ngo\n", {"e2e4", "f7f6", "d1h5"}, 1},
        {"new\nforce\ne2e4\nundo\nforce\ne2e4\ne7e5\ngo\n", {"e2e4", "e7e5"}, 0},
    };
    for (const Case& c : cases) {
        for (bool xboard : {true, false}) {
            std::vector<std::string> args = {"-sd", "2"};
            if (xboard) args.push_back("xboard");
            EngineRun run = RunWith(args, std::string(c.input) + "quit\n");
            EXPECT_EQ(run.status, 0) << c.input << run.out;
            EXPECT_EQ(CountOccurrences(run.out, "Illegal move"), c.illegal) << c.input << run.out;
            if (!xboard) continue;
            std::vector<std::string> moves = XboardMoves(run.out);
            ASSERT_EQ(moves.size(), 1u) << c.input << run.out;
            testing::ReplayStart();
            for (const char* m : c.played) ASSERT_TRUE(testing::ReplayMove(m)) << m;
            EXPECT_TRUE(testing::ReplayMove(moves[0])) << c.input << moves[0];
        }
    }
}

TEST(XboardSession, SetboardCarriesTheEnPassantSquareAndTheHalfMoveClock) {
    // The capture the en passant square allows, also after undo back to
    // the set-up position; no capture the text does not allow.
    EngineRun run =
        RunWith({"xboard", "-sd", "2"},
                "new\nforce\n"
                "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3\n"
                "e5f6\nundo\ne5d6\ne5f6\ngo\nquit\n");
    EXPECT_EQ(CountOccurrences(run.out, "Illegal move"), 1) << run.out;
    EXPECT_NE(run.out.find("Illegal move: e5d6"), std::string::npos) << run.out;
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    testing::ReplayStart("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    ASSERT_TRUE(testing::ReplayMove("e5f6"));
    EXPECT_TRUE(testing::ReplayMove(moves[0])) << moves[0];

    // Ninety-nine quiet half-moves already played: the next one draws.
    run =
        RunWith({"-fd", "2"}, std::string("setboard ") + "7k/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/8/K7" +
                                  " w - - 99 80\na1b1\nquit\n");
    EXPECT_NE(run.out.find("1/2-1/2 {Draw by 50 Move Rule}\n"), std::string::npos) << run.out;
}

TEST(XboardSession, AGameLongerThanEightHundredFiftyHalfMovesGoesOn) {
    // Knights out and back, 250 times for each side: a thousand half-moves
    // entered, then the engine answers with a legal move.
    std::string input = "new\nforce\n";
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 1000; i++) input += std::string(shuffle[i % 4]) + "\n";
    EngineRun run = RunWith({"xboard", "-sd", "2"}, input + "e2e4\ngo\nquit\n");
    EXPECT_EQ(run.out.find("Error"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Illegal"), std::string::npos) << run.out;
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    EXPECT_NE(run.out.find("501. ... " + moves[0]), std::string::npos) << run.out;
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("e2e4"));
    EXPECT_TRUE(testing::ReplayMove(moves[0])) << moves[0];
}

TEST(XboardSession, SetboardIsValidatedAndKeepsTheGameOnRefusal) {
    EngineRun run = RunWith({"xboard", "-sd", "2"},
                            "new\nforce\nsetboard 8/8/8/8/8/8/8/8 w - -\n"
                            "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ne2e4\nblack\ngo\nquit\n");
    EXPECT_NE(run.out.find("Error (illegal position): White must have exactly one king\n"),
              std::string::npos)
        << run.out;
    std::vector<std::string> moves = XboardMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    testing::ReplayStart("4k3/8/8/8/8/8/4P3/4K3 w - -");
    ASSERT_TRUE(testing::ReplayMove("e2e4"));
    EXPECT_TRUE(testing::ReplayMove(moves[0]));
}

// Game ends announced by the engine: its own mate, being mated or
// stalemated, and insufficient material after a capture.
TEST(Adjudication, EachEndOfGameHasItsLine) {
    struct Case {
        const char* input;
        const char* line;
    } cases[] = {
        // The engine mates with the rook.
        {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\ngo\n", "White mates!\n"},
        // The engine, to move, is mated or stalemated.
        {"setboard R5k1/5ppp/8/8/8/8/8/6K1 b - -\ngo\n", "White mates!\n"},
        {"setboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\n", "Drawn Game!\n"},
        // King and two knights cannot mate: taking the last pawn ends it.
        {"setboard 4k3/8/8/8/8/8/3p4/2N1KN2 w - -\nf1d2\n",
         "1/2-1/2 {Draw by insufficient material}\n"},
    };
    for (const Case& c : cases) {
        EngineRun run = RunWith({"-fd", "3"}, std::string(c.input) + "quit\n");
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.input << run.out;
    }
    // King, bishop and knight can: the game goes on.
    EngineRun run = RunWith({"-fd", "2"}, "setboard 4k3/8/8/8/8/8/3p4/2B1KN2 w - -\nf1d2\nquit\n");
    EXPECT_EQ(run.out.find("insufficient"), std::string::npos);
}

TEST(Adjudication, ThirdRepetitionByTheOpponent) {
    // The engine's king can only step between h8 and h7, so White's rook
    // shuffle brings positions back. The first two positions of the game are
    // never compared, so the third occurrence counted comes on White's sixth
    // move, after eleven moves in all.
    EngineRun run = RunWith({"-fd", "2"},
                            "setboard 7k/5K2/R7/8/8/8/8/8 w - -\n"
                            "a6b6\nb6a6\na6b6\nb6a6\na6b6\nb6a6\na6b6\nquit\n");
    size_t draw = run.out.find("1/2-1/2 {Draw by repetition}\n");
    ASSERT_NE(draw, std::string::npos) << run.out;
    EXPECT_EQ(CountOccurrences(run.out.substr(0, draw), "Game Score"), 11);
}

// A locked pawn wall: only the kings can move, nothing can be taken.
constexpr const char* kWall = "7k/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/8/K7";

TEST(Adjudication, FiftyMoveRuleOnTheOpponentsMove) {
    // The engine moves first, so the opponent's fiftieth move is the
    // hundredth quiet half-move.
    std::string input = std::string("setboard ") + kWall + " b - -\ngo\n";
    const char* tour[] = {"a1b1", "b1c1", "c1d1", "d1e1", "e1f1", "f1g1", "g1h1", "h1h2", "h2g2",
                          "g2f2", "f2e2", "e2d2", "d2c2", "c2b2", "b2a2", "a2a3", "a3b3", "b3c3",
                          "c3d3", "d3e3", "e3f3", "f3g3", "g3h3", "h3g3", "g3f3", "f3e3", "e3d3",
                          "d3c3", "c3b3", "b3a3", "a3a2", "a2b2", "b2c2", "c2d2", "d2e2", "e2f2",
                          "f2g2", "g2h2", "h2h1", "h1g1", "g1f1", "f1e1", "e1d1", "d1c1", "c1b1",
                          "b1a1", "a1b2", "b2c1", "c1d2", "d2e1"};
    for (const char* move : tour) input += std::string(move) + "\n";
    EngineRun run = RunWith({"-fd", "2"}, input + "quit\n");
    EXPECT_EQ(run.out.find("Illegal move"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1/2-1/2 {Draw by 50 Move Rule}\n"), std::string::npos) << run.out;
}

TEST(Adjudication, FiftyMoveRuleOnTheEnginesMove) {
    // The engine plays both sides with "go"; its own hundredth quiet
    // half-move ends the game, announced before that turn's score line.
    std::string input = std::string("setboard ") + kWall + " w - -\n";
    for (int i = 0; i < 120; i++) input += "go\n";
    EngineRun run = RunWith({"-sd", "2"}, input + "quit\n");
    size_t draw = run.out.find("1/2-1/2 {Draw by 50 Move Rule}\n");
    ASSERT_NE(draw, std::string::npos) << run.out;
    EXPECT_EQ(CountOccurrences(run.out.substr(0, draw), "Game Score"), 99);
}

}  // namespace
}  // namespace velmorant
