// The strong core chosen by the "Search" option, through the binary under
// UCI: every kind of "go", its "info" lines, the book, the table's options,
// and its own benchmark signature.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

using testing::EngineProcess;
using testing::Field;
using testing::ReadUntil;
using testing::WordsAfter;

// An engine with the strong core chosen and its book off.
void StartStrong(EngineProcess& engine) {
    engine.Send("uci");
    // Reading on to uciok takes in the whole option list, so no handshake line is left to be
    // mistaken for the answer to a later command.
    const std::vector<std::string> hello = ReadUntil(engine, "uciok");
    bool offered = false;
    for (const std::string& line : hello)
        offered = offered ||
                  line == "option name Search type combo default Classical var Classical var Strong";
    EXPECT_TRUE(offered);
    // Sent in lower case although the option offers "Strong": the tests below hold only if the
    // value is matched without regard to case.
    engine.Send("setoption name Search value strong");
    engine.Send("setoption name OwnBook value false");
}

constexpr const char* kMiddleGame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 9";

TEST(StrongUci, EachKindOfGoEndsWithALegalMoveAndLegalLines) {
    struct Case {
        const char* go;
        const char* stopAfter;  // a line after which "stop" is sent, or null
    } cases[] = {
        {"go depth 6", nullptr},
        {"go nodes 20000", nullptr},
        {"go movetime 200", nullptr},
        {"go wtime 2000 btime 2000 winc 20 binc 20", nullptr},
        {"go wtime 0 btime 1000", nullptr},
        {"go infinite", "info depth 4 "},
        {"go depth 5 searchmoves h2h3 a2a3", nullptr},
    };
    // One process serves all the cases, so each search also starts from whatever state the one
    // before it left.
    EngineProcess engine({});
    StartStrong(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine.Send(std::string("position fen ") + kMiddleGame + " moves h2h3 h7h6");
        engine.Send(c.go);
        std::vector<std::string> lines;
        // Waiting for a depth 4 line proves that the infinite search is under way before it is
        // stopped. The lines of both reads are joined so that the checks below see them all.
        if (c.stopAfter) {
            lines = ReadUntil(engine, c.stopAfter);
            engine.Send("stop");
            const std::vector<std::string> rest = ReadUntil(engine, "bestmove");
            lines.insert(lines.end(), rest.begin(), rest.end());
        } else {
            lines = ReadUntil(engine, "bestmove");
        }
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
        const std::vector<std::string> best = WordsAfter(lines.back(), "bestmove");
        for (const std::string& line : lines) {
            if (line.rfind("info depth", 0) != 0 || line.find(" pv ") == std::string::npos)
                continue;
            // Each variation starts at the searched position, so the board is set up afresh and
            // the two moves of the position command are replayed first.
            testing::ReplayStart(kMiddleGame);
            ASSERT_TRUE(testing::ReplayMove("h2h3") && testing::ReplayMove("h7h6"));
            for (const std::string& move : WordsAfter(line, "pv"))
                ASSERT_TRUE(testing::ReplayMove(move)) << line;
        }
        // The last variation has left the replay board at its own end, so the root is rebuilt
        // before the chosen move is tried.
        testing::ReplayStart(kMiddleGame);
        ASSERT_TRUE(testing::ReplayMove("h2h3") && testing::ReplayMove("h7h6"));
        EXPECT_TRUE(testing::ReplayMove(best[0])) << lines.back();
        if (std::string(c.go).find("searchmoves") != std::string::npos) {
            EXPECT_TRUE(best[0] == "a2a3") << lines.back();  // h2h3 was played
        }
        if (std::string(c.go) == "go depth 6") {
            EXPECT_EQ(Field(lines[lines.size() - 2], "depth"), 6);
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(StrongUci, MatesAreScoredInMovesAndTheGameHistoryCounts) {
    EngineProcess engine({});
    StartStrong(engine);
    struct Case {
        const char* position;
        const char* score;
        const char* best;  // or null
    } cases[] = {
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "score mate 1 ", "bestmove a1a8"},
        {"position fen 7k/p7/6QK/8/8/8/8/8 b - - 0 1", "score mate -1 ", nullptr},
        // A mate on the hundredth half-move is a mate.
        {"position fen 7k/8/6K1/8/8/8/8/R7 w - - 99 80", "score mate 1 ", "bestmove a1a8"},
        // Fields after the castling rights that make no sense are passed
        // over, as the classical core passes them over: the pawn queens.
        {"position fen 8/P6k/8/8/8/8/6Kp/8 w - b - - 0 1", "score cp ", "bestmove a7a8q"},
    };
    // Mate scores count full moves and are negative when the side to move is being mated. In the
    // second case Black has only a7a6 or a7a5, and Qg7 mates after either: two half-moves, scored
    // as -1. Both replies lose alike, so no best move is named.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        engine.Send(c.position);
        engine.Send("go depth 5");
        const std::vector<std::string> lines = ReadUntil(engine, "bestmove");
        ASSERT_GE(lines.size(), 2u);
        // The blank that ends each expected mate score keeps "mate 1 " from matching a longer one
        // such as mate 10.
        EXPECT_NE(lines[lines.size() - 2].find(c.score), std::string::npos)
            << lines[lines.size() - 2];
        if (c.best) {
            EXPECT_EQ(lines.back().rfind(c.best, 0), 0u) << lines.back();
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(StrongUci, PonderhitTurnsPonderingIntoThinking) {
    EngineProcess engine({});
    StartStrong(engine);
    engine.Send(std::string("position fen ") + kMiddleGame);
    engine.Send("go ponder wtime 1000 btime 1000");
    // Pondering never ends by itself; after the hit the clock applies.
    std::string line;
    EXPECT_TRUE(engine.ReadLine(line, 30000));
    EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
    engine.Send("ponderhit");
    // No "stop" is sent: the ponderhit alone must bring the move, on White's clock of one second.
    const std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u);
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(StrongUci, TheBookTheTableAndTheBenchAnswerAsForTheClassicalCore) {
    EngineProcess engine({});
    StartStrong(engine);
    // The book, when wanted.
    engine.Send("setoption name OwnBook value true");
    // Passes only if the book holds a move for the starting position.
    engine.Send("position startpos");
    engine.Send("go depth 4");
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("info string book move ", 0), 0u);
    // The table resized and cleared between searches.
    engine.Send("setoption name Hash value 2");
    engine.Send("setoption name Clear Hash");
    engine.Send("setoption name OwnBook value false");
    // No new position is sent, so the starting position is used again; a depth 4 line shows that a
    // search answered this time, not the book.
    engine.Send("go depth 4");
    lines = ReadUntil(engine, "bestmove");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Field(lines[lines.size() - 2], "depth"), 4);
    // The strong core's signature.
    engine.Send("bench");
    lines = ReadUntil(engine, "Nodes/second");
    ASSERT_GE(lines.size(), 2u);
    // The count is exact, so a change to the strong search that alters its tree shows up here. The
    // next test expects the same number from a fresh process, so the bench must not depend on the
    // table size or the searches before it.
    EXPECT_EQ(lines[lines.size() - 2], "Nodes searched: 199562");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(StrongUci, TheSwitchChoosesTheStrongCoreForTheBench) {
    testing::EngineOptions options;
    options.args = {"strong", "bench"};
    // No UCI option is sent here, so the matching count shows that the switch alone picked the
    // core.
    const testing::EngineRun run = testing::RunEngine(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Nodes searched: 199562\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace velmorant
