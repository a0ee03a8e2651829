// xboard GUIs of protocol version 2, end to end through the engine binary:
// what the GUI sees, in order. A session without "protover" keeps the older
// behaviour.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

using testing::EngineOptions;
using testing::EngineProcess;
using testing::EngineRun;
using testing::RunEngine;

// A quiet middle game that no book knows.
constexpr const char* kMiddleGame = "2r3k1/pp3pp1/4p2p/3n4/3P4/P4N2/1P3PPP/2R3K1 w - - 0 25";

const char* kHandshake = "xboard\nprotover 2\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A whole session from one input. A GUI of version 2 that sends "quit" while
// the engine thinks takes its move away: sessions that want the move let the
// input end instead, which ends the program once the move is out.
EngineRun Session(const std::string& input, std::vector<std::string> args = {"xboard"}) {
    EngineOptions options;
    options.args = std::move(args);
    options.input = input;
    EngineRun run = RunEngine(options);
    EXPECT_EQ(run.status, 0) << run.out;
    return run;
}

// A thinking line of version 2: depth, score, time, nodes and moves.
bool IsThinkingLine(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.size() < 4) return false;
    for (int i = 0; i < 4; i++)
        if (words[i].find_first_not_of("-0123456789") != std::string::npos) return false;
    return true;
}

// Whether the moves of a thinking line can be played in turn from a
// position (after the moves given).
bool LinePlayable(const std::string& line, const char* fen,
                  const std::vector<std::string>& before) {
    testing::ReplayStart(fen);
    for (const std::string& move : before)
        if (!testing::ReplayMove(move)) return false;
    std::vector<std::string> words = Words(line);
    for (size_t i = 4; i < words.size(); i++)
        if (!testing::ReplayMove(words[i])) return false;
    return true;
}

// Lines up to and including the first that starts with `prefix`; when that
// line never comes, the lines read and an empty last one, so that a check of
// the last line fails instead of reading past the end.
std::vector<std::string> ReadUntilOrEmptyLine(EngineProcess& engine, const std::string& prefix) {
    std::vector<std::string> lines;
    std::string line;
    while (engine.ReadLine(line, 60000)) {
        lines.push_back(line);
        if (line.rfind(prefix, 0) == 0) return lines;
    }
    lines.push_back("");
    return lines;
}

TEST(XboardVersion2, ThinkingLinesKeepToTheDepthAndShowPlayableMovesAndTheMove) {
    EngineRun run =
        Session(std::string(kHandshake) + "post\nsd 3\nsetboard " + kMiddleGame + "\ngo\n");
    int thinking = 0;
    std::string move;
    for (const std::string& line : Lines(run.out)) {
        if (IsThinkingLine(line)) {
            thinking++;
            EXPECT_LE(std::stoi(line), 3) << line;
            EXPECT_EQ(line.find(';'), std::string::npos) << line;
            EXPECT_TRUE(LinePlayable(line, kMiddleGame, {})) << line;
        } else if (line.rfind("move ", 0) == 0) {
            move = line.substr(5);
        }
    }
    EXPECT_GE(thinking, 2) << run.out;
    testing::ReplayStart(kMiddleGame);
    EXPECT_TRUE(testing::ReplayMove(move)) << run.out;
    EXPECT_EQ(run.out.find(". ... "), std::string::npos) << run.out;
}

TEST(XboardVersion2, MatesAreShownInMovesBeyondOneHundredThousand) {
    struct Case {
        const char* fen;
        const char* score;  // of the last thinking line
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "100001"},  // the engine mates in one
        {"7k/p7/6K1/8/8/8/8/1R6 b - - 0 1", "-100001"},   // every move is mated in one
        {"7k/8/5K2/8/8/8/8/6R1 w - - 0 1", "100002"},     // mate in two
    };
    for (const Case& c : cases) {
        EngineRun run =
            Session(std::string(kHandshake) + "post\nsd 5\nsetboard " + c.fen + "\ngo\n");
        std::string last;
        for (const std::string& line : Lines(run.out))
            if (IsThinkingLine(line)) last = line;
        std::vector<std::string> words = Words(last);
        ASSERT_GE(words.size(), 4u) << run.out;
        EXPECT_EQ(words[1], c.score) << c.fen << "\n" << run.out;
        EXPECT_TRUE(LinePlayable(last, c.fen, {})) << last;
    }
}

TEST(XboardVersion2, EveryResultIsAScoreWithItsReasonWhileTheConsoleKeepsItsTexts) {
    struct Case {
        const char* name;
        const char* fen;
        const char* xboard;   // the result a GUI of version 2 reads
        const char* console;  // what a person at the console reads
    } cases[] = {
        {"white is mated", "7k/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "0-1 {Black mates}",
         "Black mates!"},
        {"black is mated", "3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0 {White mates}",
         "White mates!"},
        {"black is stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}",
         "Drawn Game!"},
        {"white mates", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "1-0 {White mates}", "White mates!"},
        {"black mates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "0-1 {Black mates}", "Black mates!"},
    };
    for (const Case& c : cases) {
        EngineRun run = Session(std::string(kHandshake) + "sd 3\nsetboard " + c.fen + "\ngo\n");
        int results = 0;
        for (const std::string& line : Lines(run.out)) {
            const bool result = line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 ||
                                line.rfind("1/2-1/2 {", 0) == 0;
            if (result) {
                results++;
                EXPECT_EQ(line, c.xboard) << c.name;
            }
            EXPECT_TRUE(result || line.empty() || line.back() != '!') << c.name << ": " << line;
        }
        EXPECT_EQ(results, 1) << c.name << "\n" << run.out;

        run = Session(std::string("setboard ") + c.fen + "\ngo\nquit\n", {"-fd", "3"});
        EXPECT_NE(run.out.find(std::string("\n") + c.console + "\n"), std::string::npos)
            << c.name << "\n"
            << run.out;
    }
}

TEST(XboardVersion2, NothingIsPlayedFromTheOldPositionAfterARefusedOne) {
    const char* refused[] = {
        "8/8/8/8/8/8/8/8 w - -",        // no king
        "KK6/8/8/8/8/8/8/7k w - -",     // two white kings
        "4k3/8/8/8/8/8/4R3/4K3 w - -",  // the side not to move stands in check
        "P3k3/8/8/8/8/8/8/4K3 w - -",   // a pawn on the last rank
        "hello world",
        "",
    };
    for (const char* fen : refused) {
        EngineRun run = Session(std::string(kHandshake) + "new\nsd 2\nsetboard " + fen +
                                "\ngo\ne2e4\nping 1\nsetboard " + kMiddleGame + "\ngo\n");
        std::vector<std::string> lines = Lines(run.out);
        // 1. The GUI is told, in the form the protocol suggests, and why.
        size_t i = 0;
        while (i < lines.size() && lines[i] != "tellusererror Illegal position") i++;
        ASSERT_LT(i + 1, lines.size()) << fen << "\n" << run.out;
        EXPECT_EQ(lines[i + 1].rfind("Error (illegal position): ", 0), 0u) << lines[i + 1];
        // 2. Until a position comes, "go" and moves are refused.
        std::vector<std::string> moves;
        bool ponged = false, goRefused = false, moveRefused = false;
        for (; i < lines.size(); i++) {
            if (lines[i] == "pong 1") ponged = true;
            if (lines[i] == "Error (illegal position): go") goRefused = !ponged;
            if (lines[i] == "Illegal move: e2e4") moveRefused = !ponged;
            if (lines[i].rfind("move ", 0) == 0) {
                EXPECT_TRUE(ponged) << fen << ": a move from the old position\n" << run.out;
                moves.push_back(lines[i].substr(5));
            }
        }
        EXPECT_TRUE(goRefused && moveRefused) << fen << "\n" << run.out;
        // 3. The next position is played from.
        ASSERT_EQ(moves.size(), 1u) << fen << "\n" << run.out;
        testing::ReplayStart(kMiddleGame);
        EXPECT_TRUE(testing::ReplayMove(moves[0])) << fen << ": " << moves[0];
    }

    // A new game is a position too.
    EngineRun run =
        Session(std::string(kHandshake) + "sd 2\nsetboard 8/8/8/8/8/8/8/8 w - -\nnew\n" + "e2e4\n");
    EXPECT_EQ(run.out.find("Illegal move"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nmove "), std::string::npos) << run.out;
}

TEST(XboardVersion2, AnalysisWaitsForAPositionAfterARefusedOne) {
    EngineProcess engine({"xboard"});
    engine.Send("xboard\nprotover 2\nnew\npost\nsetboard 8/8/8/8/8/8/8/8 w - -\nanalyze\nping 1");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "pong 1");
    ASSERT_EQ(lines.back(), "pong 1");
    // Nothing waits to be read now: the old position would be analysed here.
    engine.Send("exit\nping 2");
    for (const std::string& line : ReadUntilOrEmptyLine(engine, "pong 2"))
        EXPECT_FALSE(IsThinkingLine(line)) << line;
    engine.Send(std::string("analyze\nsetboard ") + kMiddleGame);
    lines = ReadUntilOrEmptyLine(engine, "2 ");
    EXPECT_TRUE(LinePlayable(lines.back(), kMiddleGame, {})) << lines.back();
    engine.Send("exit\nquit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, BookHintAndFractionalSearchTime) {
    // "bk" lists the book's moves, each line led by a blank, then an empty
    // line; the book stays on, so the engine still plays from it.
    EngineRun run = Session(std::string(kHandshake) + "bk\ngo\n");
    std::vector<std::string> lines = Lines(run.out);
    size_t i = 1;  // after the feature line
    ASSERT_GT(lines.size(), 3u) << run.out;
    bool listsE4 = false;
    for (; i < lines.size() && !lines[i].empty(); i++) {
        EXPECT_EQ(lines[i][0], ' ') << lines[i];
        if (lines[i].rfind(" e2e4", 0) == 0) listsE4 = true;
    }
    EXPECT_TRUE(listsE4) << run.out;
    ASSERT_LT(i + 1, lines.size()) << run.out;
    EXPECT_EQ(lines[i + 1], "move e2e4") << run.out;

    // Out of the book: nothing but the empty line. "st 0.5" is taken whole,
    // and "hint" names a reply the engine expects that can be played.
    run = Session(std::string(kHandshake) + "setboard " + kMiddleGame + "\nbk\nst 0.5\ngo\nhint\n");
    lines = Lines(run.out);
    ASSERT_GE(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[1], "") << run.out;
    EXPECT_EQ(run.out.find("Error"), std::string::npos) << run.out;
    ASSERT_EQ(lines[2].rfind("move ", 0), 0u) << run.out;
    ASSERT_EQ(lines[3].rfind("Hint: ", 0), 0u) << run.out;
    testing::ReplayStart(kMiddleGame);
    EXPECT_TRUE(testing::ReplayMove(lines[2].substr(5)));
    EXPECT_TRUE(testing::ReplayMove(lines[3].substr(6))) << run.out;
}

// "memory" sizes the transposition table: 16 MB in all leave it the size
// it has by default (the pawn tables take 4), 5 MB shrink it, and a search
// to the same depth then visits other nodes.
TEST(XboardVersion2, MemorySizesTheTranspositionTable) {
    auto nodes = [](const std::string& memory) {
        EngineRun run = Session(std::string(kHandshake) + memory + "post\nsd 6\nsetboard " +
                                kMiddleGame + "\ngo\n");
        std::string last;
        for (const std::string& line : Lines(run.out))
            if (IsThinkingLine(line)) last = line;
        std::vector<std::string> words = Words(last);
        EXPECT_GE(words.size(), 4u) << run.out;
        return words.size() >= 4 ? words[3] : "";
    };
    const std::string byDefault = nodes("");
    EXPECT_EQ(nodes("memory 16\n"), byDefault);
    EXPECT_NE(nodes("memory 5\n"), byDefault);
}

TEST(XboardVersion2, WithoutProtoverTheOlderProtocolStays) {
    // No "protover": "sd" is discarded, "bk" switches the book off, moves
    // are announced as "1. ... e2e4" and lines keep their ";".
    // Their moves too can all be played in turn.
    EngineRun run = Session("post\nsd 2\nbk\nst 1\ngo\nquit\n");
    bool deeper = false;
    for (const std::string& line : Lines(run.out)) {
        if (!IsThinkingLine(line)) continue;
        if (std::stoi(line) > 2) deeper = true;
        std::vector<std::string> words = Words(line);
        ASSERT_EQ(words.size(), 5u) << line;
        EXPECT_EQ(words[4].back(), ';') << line;
        testing::ReplayStart();
        std::istringstream moves(words[4]);
        for (std::string move; std::getline(moves, move, ';');)
            EXPECT_TRUE(testing::ReplayMove(move)) << move << " in " << line;
    }
    EXPECT_TRUE(deeper) << run.out;
    EXPECT_NE(run.out.find("\n1. ... "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("move "), std::string::npos) << run.out;
}

TEST(XboardVersion2, QuestionMarkMovesAtOnce) {
    EngineProcess engine({"xboard"});
    engine.Send("xboard");
    engine.Send("protover 2");
    engine.Send("post");
    engine.Send(std::string("setboard ") + kMiddleGame);
    engine.Send("st 100000");
    engine.Send("go");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "4 ");  // thinking has begun
    engine.Send("?");
    lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u) << lines.back();
    testing::ReplayStart(kMiddleGame);
    EXPECT_TRUE(testing::ReplayMove(lines.back().substr(5)));
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

// "." while the engine thinks about its own move answers with the search's
// figures and leaves the search alone: the board and the root's moves are
// the search's, and its move stays a legal move of the game.
TEST(XboardVersion2, StatusDuringTheEnginesOwnMoveLeavesItsSearchAlone) {
    EngineProcess engine({"xboard"});
    engine.Send(std::string("xboard\nprotover 2\npost\nsetboard ") + kMiddleGame +
                "\nst 100000\ngo");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "4 ").back().empty());
    for (int i = 0; i < 5; i++) {
        engine.Send(".");
        const std::vector<std::string> status = ReadUntilOrEmptyLine(engine, "stat01: ");
        const std::vector<std::string> figures = testing::WordsAfter(status.back(), "stat01:");
        ASSERT_GE(figures.size(), 5u) << status.back();
        EXPECT_GT(std::stoll(figures[1]), 0) << status.back();  // nodes searched so far
        EXPECT_GE(std::stoll(figures[2]), 4) << status.back();  // the iteration's depth
    }
    engine.Send("?");
    const std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u) << lines.back();
    testing::ReplayStart(kMiddleGame);
    EXPECT_TRUE(testing::ReplayMove(lines.back().substr(5))) << lines.back();
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

// A GUI takes the move from the engine while it thinks: Edit Game sends
// "force", an adjudication "result", and so on. The search stops at once and
// no move goes out; the command is then carried out on the game as it was.
TEST(XboardVersion2, ACommandThatTakesTheMoveAwayStopsTheSearchAndNoMoveIsSent) {
    const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    struct Case {
        const char* command;
        const char* then;  // moves that must be legal in the game the command leaves
    } cases[] = {
        {"force", "d5e6\n"},
        {"result 1-0 {adjudicated}", ""},
        {"new", "force\ne2e4\n"},
        {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "force\ne2e4\n"},
        {"edit", ""},
        {"undo", "force\nh3g2\n"},  // Black's capture taken back
        {"remove", "force\na2a3\nh3g2\n"},
        {"quit", ""},
    };
    using Clock = std::chrono::steady_clock;
    for (const Case& c : cases) {
        // White to move, thinking for ten seconds; a line of depth 4 shows it
        // is well into the search.
        EngineProcess engine({"xboard"});
        engine.Send("xboard\nprotover 2\npost\nsetboard " + kiwipete +
                    "\nforce\na2a3\nh3g2\nst 10\ngo");
        ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "4 ").back().empty()) << c.command;
        const auto sent = Clock::now();
        engine.Send(c.command);
        std::vector<std::string> lines;
        if (std::string(c.command) == "quit") {
            // The engine leaves at once.
            for (std::string line; engine.ReadLine(line, 30000);) lines.push_back(line);
        } else {
            engine.Send(std::string(c.then) + "ping 1");
            lines = ReadUntilOrEmptyLine(engine, "pong 1");
            EXPECT_EQ(lines.back(), "pong 1") << c.command;
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        EXPECT_LT(waited, 5000) << c.command;
        for (const std::string& line : lines) {
            EXPECT_NE(line.rfind("move ", 0), 0u) << c.command << ": " << line;
            EXPECT_NE(line.rfind("Illegal move", 0), 0u) << c.command << ": " << line;
        }
        engine.Send("quit");
        EXPECT_EQ(engine.Finish(), 0) << c.command;
    }

    // Other commands wait for the move, which "?" still asks for at once.
    EngineProcess engine({"xboard"});
    engine.Send("xboard\nprotover 2\npost\nsetboard " + kiwipete + "\nst 10\ngo");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "4 ").back().empty());
    engine.Send("ping 1\npost\n?");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "pong 1");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("move ", 0), 0u) << lines[lines.size() - 2];
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, AfterTheExpectedReplyACommandThatTakesTheMoveAwayStopsTheSearch) {
    // The engine ponders on the reply it expects; the reply comes, and with it
    // "force": the search, now on the engine's own move, stops and sends none.
    EngineProcess engine({"xboard"});
    engine.Send(std::string("xboard\nprotover 2\nnew\nhard\npost\nst 10\nsetboard ") + kMiddleGame +
                "\ngo");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "4 ").back().empty());
    engine.Send("?");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    std::vector<std::string> game = {lines.back().substr(5)};
    engine.Send("hint");
    lines = ReadUntilOrEmptyLine(engine, "Hint: ");
    ASSERT_EQ(lines.back().rfind("Hint: ", 0), 0u);
    game.push_back(lines.back().substr(6));
    engine.Send(game.back() + "\nforce\nping 1");
    for (const std::string& line : ReadUntilOrEmptyLine(engine, "pong 1"))
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;

    // The reply stays played: the engine's next move is one of that position.
    engine.Send("go");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "4 ").back().empty());
    engine.Send("?");
    lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    game.push_back(lines.back().substr(5));
    testing::ReplayStart(kMiddleGame);
    for (const std::string& move : game) EXPECT_TRUE(testing::ReplayMove(move)) << move;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, AnalysisFollowsThePositionAndNeverPlays) {
    EngineProcess engine({"xboard"});
    engine.Send("xboard");
    engine.Send("protover 2");
    engine.Send("new");
    engine.Send("post");
    engine.Send("analyze");
    // Thinking lines for White, from the book's own position: no book move.
    std::vector<std::string> seen = ReadUntilOrEmptyLine(engine, "3 ");
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(LinePlayable(seen.back(), nullptr, {})) << seen.back();
    engine.Send(".");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "stat01: ");
    seen.insert(seen.end(), lines.begin(), lines.end());
    ASSERT_EQ(lines.back().rfind("stat01: ", 0), 0u);
    // Time, nodes, depth, root moves left and in all, the move searched.
    std::vector<std::string> status = Words(lines.back());
    ASSERT_EQ(status.size(), 7u) << lines.back();
    EXPECT_EQ(status[5], "20");
    EXPECT_LT(std::stoi(status[4]), 20);
    testing::ReplayStart();
    EXPECT_TRUE(testing::ReplayMove(status[6])) << lines.back();

    // A move: the lines now start with Black's reply.
    engine.Send("e2e4");
    engine.Send("ping 1");
    lines = ReadUntilOrEmptyLine(engine, "pong 1");
    seen.insert(seen.end(), lines.begin(), lines.end());
    lines = ReadUntilOrEmptyLine(engine, "3 ");
    seen.insert(seen.end(), lines.begin(), lines.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(LinePlayable(lines.back(), nullptr, {"e2e4"})) << lines.back();

    // "undo", then a position set up, then "new": each is analysed in turn.
    engine.Send("undo");
    engine.Send("ping 2");
    lines = ReadUntilOrEmptyLine(engine, "pong 2");
    seen.insert(seen.end(), lines.begin(), lines.end());
    lines = ReadUntilOrEmptyLine(engine, "3 ");
    seen.insert(seen.end(), lines.begin(), lines.end());
    EXPECT_TRUE(LinePlayable(lines.back(), nullptr, {})) << lines.back();
    engine.Send(std::string("setboard ") + kMiddleGame);
    engine.Send("ping 3");
    lines = ReadUntilOrEmptyLine(engine, "pong 3");
    seen.insert(seen.end(), lines.begin(), lines.end());
    lines = ReadUntilOrEmptyLine(engine, "3 ");
    seen.insert(seen.end(), lines.begin(), lines.end());
    EXPECT_TRUE(LinePlayable(lines.back(), kMiddleGame, {})) << lines.back();

    // "exit" ends it; nothing was ever played.
    engine.Send("exit");
    engine.Send("ping 4");
    lines = ReadUntilOrEmptyLine(engine, "pong 4");
    seen.insert(seen.end(), lines.begin(), lines.end());
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
    for (const std::string& line : seen) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
}

TEST(XboardVersion2, AnalysisGoesOnOverTableResizesAndAnswersTheStatusAfterItsEnd) {
    EngineProcess engine({"xboard"});
    for (const char* line : {"xboard", "protover 2", "new", "post", "analyze"}) engine.Send(line);
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "3 ").back().empty());

    // Every size the GUI may name, the absurd ones too: each is answered in
    // turn, and the analysis starts again on the new table.
    int ping = 0;
    for (const char* megabytes : {"1", "64", "99999999", "0", "-5", "16"}) {
        engine.Send(std::string("memory ") + megabytes);
        engine.Send("ping " + std::to_string(++ping));
        ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "pong " + std::to_string(ping)).back().empty()) << megabytes;
        std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "3 ");
        EXPECT_TRUE(LinePlayable(lines.back(), nullptr, {})) << megabytes << ": " << lines.back();
    }

    // An analysis that has reached its depth still answers ".", with the
    // depth it reached.
    engine.Send("exit");
    engine.Send("sd 2");
    engine.Send("analyze");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "2 ").back().empty());
    engine.Send(".");
    std::vector<std::string> status = Words(ReadUntilOrEmptyLine(engine, "stat01: ").back());
    ASSERT_GE(status.size(), 6u);
    EXPECT_EQ(status[3], "2");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, AnalysisStatusOfANewPositionShowsNothingSearchedYet) {
    // Each command changes the position analysed; "." right behind it asks
    // about the new position, which nothing has searched yet.
    struct Case {
        const char* command;
        int moves;  // legal moves in the new position
    } cases[] = {
        {"a3a4", 33},  // a move: Black's replies
        {"undo", 26},  // taken back: the middle game again, after a3a4 was analysed
        {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 6},
        {"new", 20},
    };
    EngineProcess engine({"xboard"});
    engine.Send(std::string("xboard\nprotover 2\npost\nsetboard ") + kMiddleGame + "\nanalyze");
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "3 ").back().empty());
    for (const Case& c : cases) {
        engine.Send(std::string(c.command) + "\n.");
        std::vector<std::string> status = Words(ReadUntilOrEmptyLine(engine, "stat01: ").back());
        ASSERT_EQ(status.size(), 6u) << c.command;
        EXPECT_EQ(status[1], "0") << c.command;  // time
        EXPECT_EQ(status[2], "0") << c.command;  // nodes
        EXPECT_EQ(status[3], "0") << c.command;  // depth
        EXPECT_EQ(status[5], std::to_string(c.moves)) << c.command;
        // The analysis of the new position follows.
        ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "3 ").back().empty()) << c.command;
    }
    engine.Send("exit\nquit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, PonderingAnswersTheExpectedReplyAndSurvivesAnother) {
    EngineProcess engine({"xboard"});
    engine.Send("xboard");
    engine.Send("protover 2");
    engine.Send("new");
    engine.Send("hard");
    engine.Send("level 0 2 0");
    engine.Send(std::string("setboard ") + kMiddleGame);
    engine.Send("time 12000");
    engine.Send("otim 12000");
    engine.Send("go");
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    std::vector<std::string> game = {lines.back().substr(5)};

    // A "ping" is answered while the engine ponders, which goes on: the
    // reply it expects, then that reply, and its answer follows.
    engine.Send("ping 7");
    lines = ReadUntilOrEmptyLine(engine, "pong 7");
    ASSERT_EQ(lines.back(), "pong 7");
    engine.Send("hint");
    lines = ReadUntilOrEmptyLine(engine, "Hint: ");
    ASSERT_EQ(lines.back().rfind("Hint: ", 0), 0u);
    game.push_back(lines.back().substr(6));
    engine.Send("time 11000");
    engine.Send("otim 12000");
    engine.Send(game.back());
    lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    game.push_back(lines.back().substr(5));

    // Another reply than the one expected (when a search cut short by the
    // clock left its line a single move long, none is expected, and the
    // engine does not ponder): the answer is a move of the position that
    // reply made.
    engine.Send("hint");
    engine.Send("ping 8");
    std::string expected;
    for (const std::string& line : ReadUntilOrEmptyLine(engine, "pong 8"))
        if (line.rfind("Hint: ", 0) == 0) expected = line.substr(6);
    testing::ReplayStart(kMiddleGame);
    for (const std::string& move : game) ASSERT_TRUE(testing::ReplayMove(move)) << move;
    std::string other;
    for (const char* candidate : {"a7a6", "a7a5", "b7b6", "g7g6", "f7f6"})
        if (candidate != expected) {
            testing::ReplayStart(kMiddleGame);
            for (const std::string& move : game) testing::ReplayMove(move);
            if (testing::ReplayMove(candidate)) {
                other = candidate;
                break;
            }
        }
    ASSERT_FALSE(other.empty());
    game.push_back(other);
    engine.Send("time 10000");
    engine.Send("otim 11000");
    engine.Send(other);
    lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    game.push_back(lines.back().substr(5));
    testing::ReplayStart(kMiddleGame);
    for (const std::string& move : game) EXPECT_TRUE(testing::ReplayMove(move)) << move;

    // "easy", and the engine waits quietly for the next move.
    engine.Send("easy");
    engine.Send("ping 5");
    lines = ReadUntilOrEmptyLine(engine, "pong 5");
    EXPECT_EQ(lines.back(), "pong 5");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, AMateFoundAfterTheExpectedReplyEndsNoGameWhenAnotherComes) {
    // White mates in two whatever Black does. Pondering on the reply it
    // expects, the engine shows the mate it has found there; another reply
    // comes, and the game goes on to the mate that reply allows, with no
    // result before it.
    const std::string kMateInTwo = "7k/8/5K2/p7/8/8/8/4R3 w - - 0 1";
    EngineProcess engine({"xboard"});
    const std::vector<std::string> start = {
        "xboard",     "protover 2", "new", "hard", "post", "level 0 2 0", "setboard " + kMateInTwo,
        "time 12000", "otim 12000", "go"};
    for (const std::string& line : start) engine.Send(line);
    std::vector<std::string> lines = ReadUntilOrEmptyLine(engine, "move ");
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    std::vector<std::string> game = {lines.back().substr(5)};
    ASSERT_FALSE(ReadUntilOrEmptyLine(engine, "2 100001 ").back().empty());
    engine.Send("hint");
    lines = ReadUntilOrEmptyLine(engine, "Hint: ");
    ASSERT_EQ(lines.back().rfind("Hint: ", 0), 0u);
    const std::string expected = lines.back().substr(6);
    std::string other;
    for (const char* candidate : {"a5a4", "h8g8", "h8h7", "h8g7"}) {
        testing::ReplayStart(kMateInTwo.c_str());
        if (candidate != expected && testing::ReplayMove(game[0]) &&
            testing::ReplayMove(candidate)) {
            other = candidate;
            break;
        }
    }
    ASSERT_FALSE(other.empty());
    game.push_back(other);
    engine.Send("time 11000");
    engine.Send("otim 12000");
    engine.Send(other);
    lines = ReadUntilOrEmptyLine(engine, "move ");
    for (const std::string& line : lines) EXPECT_EQ(line.find("mates"), std::string::npos) << line;
    ASSERT_EQ(lines.back().rfind("move ", 0), 0u);
    game.push_back(lines.back().substr(5));
    testing::ReplayStart(kMateInTwo.c_str());
    for (const std::string& move : game) ASSERT_TRUE(testing::ReplayMove(move)) << move;
    EXPECT_TRUE(testing::ReplayGameOver());
    EXPECT_EQ(ReadUntilOrEmptyLine(engine, "1-0 ").back(), "1-0 {White mates}");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardVersion2, AMoveAfterAStrayAnalyzeIsNotAnswered) {
    EngineRun run = Session(std::string(kHandshake) + "new\nanalyze\ne2e4\nexit\nping 1\nquit\n");
    size_t pong = run.out.find("pong 1");
    ASSERT_NE(pong, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("move "), std::string::npos) << run.out;
}

TEST(Console, HelpListsTheCommandsOneLineEach) {
    EngineRun run = Session("help\nquit\n", {});
    std::vector<std::string> lines = Lines(run.out);
    for (const char* word : {"new", "go", "force", "undo", "setboard", "sd", "st", "level", "post",
                             "analyze", "bk", "hint", "hard", "bench", "perft", "quit", "help"}) {
        int count = 0;
        for (const std::string& line : lines)
            if (Words(line).size() >= 2 && Words(line)[0] == word) count++;
        EXPECT_EQ(count, 1) << word << "\n" << run.out;
    }
}

TEST(Console, TheEnginesMatingMoveIsShownBeforeTheResult) {
    EngineRun run = Session("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\ngo\nquit\n", {"-fd", "3"});
    size_t move = run.out.find("\na1a8\n");
    size_t result = run.out.find("White mates!");
    ASSERT_NE(move, std::string::npos) << run.out;
    ASSERT_NE(result, std::string::npos) << run.out;
    EXPECT_LT(move, result);
}

}  // namespace
}  // namespace velmorant
