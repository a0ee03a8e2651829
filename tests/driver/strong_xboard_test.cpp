// The strong core in the game loop of xboard, chosen by its option or by the
// "strong" switch: the moves it plays are the strong search's, and
// everything the GUI does around a search (moving now, taking the move
// away, thinking on the opponent's time, analysis) works as with the
// classical core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "replay.h"

namespace velmorant {
namespace {

using testing::EngineProcess;
using testing::Field;
using testing::ReadUntil;
using testing::WordsAfter;

constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// An xboard session of version 2 with the strong core chosen by its option.
void StartStrong(EngineProcess& engine) {
    engine.Send("xboard\nprotover 2");
    const std::string features = ReadUntil(engine, "feature ").back();
    EXPECT_NE(features.find("option=\"Search -combo *Classical /// Strong\""), std::string::npos)
        << features;
    engine.Send("option Search=Strong\nnew\nforce\npost");
}

// The words of a thinking line: depth, score, time, nodes, then the line.
std::vector<std::string> Words(const std::string& line) {
    return WordsAfter("x " + line, "x");
}

bool IsThinkingLine(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    return words.size() >= 5 && std::isdigit(static_cast<unsigned char>(words[0][0]));
}

// The move of the last line, which must say "move".
std::string MoveOf(const std::vector<std::string>& lines) {
    EXPECT_EQ(lines.back().rfind("move ", 0), 0u) << lines.back();
    return lines.back().size() > 5 ? lines.back().substr(5) : "";
}

// To a fixed depth, the game under xboard plays the move the strong core
// finds under UCI, after the same tree: the search is the strong one, from
// the same root, and a new game clears its table as "ucinewgame" does.
TEST(StrongXboard, PlaysWhatTheStrongSearchFindsUnderUci) {
    EngineProcess xboard({"xboard"});
    StartStrong(xboard);
    xboard.Send(std::string("setboard ") + kKiwipete + "\nsd 5\ngo");
    const std::vector<std::string> thinking = ReadUntil(xboard, "move ");
    ASSERT_GE(thinking.size(), 2u);
    const std::vector<std::string> last = Words(thinking[thinking.size() - 2]);
    ASSERT_TRUE(IsThinkingLine(thinking[thinking.size() - 2])) << thinking[thinking.size() - 2];
    EXPECT_EQ(last[0], "5");

    EngineProcess uci({});
    uci.Send("uci\nsetoption name Search value Strong\nucinewgame");
    uci.Send(std::string("position fen ") + kKiwipete + "\ngo depth 5");
    const std::vector<std::string> info = ReadUntil(uci, "bestmove ");
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(std::to_string(Field(info[info.size() - 2], "nodes")), last[3]);
    EXPECT_EQ(WordsAfter(info.back(), "bestmove")[0], MoveOf(thinking));
    EXPECT_EQ(WordsAfter(info[info.size() - 2], "pv")[0], last[4]);

    xboard.Send("quit");
    uci.Send("quit");
    EXPECT_EQ(xboard.Finish(), 0);
    EXPECT_EQ(uci.Finish(), 0);
}

// Mates are found, shown in xboard's mate scores and end the game; the
// switch marks the strong core as the one playing.
TEST(StrongXboard, MatesAreShownAndEndTheGame) {
    EngineProcess engine({"strong", "xboard"});
    engine.Send("xboard\nprotover 2");
    const std::string features = ReadUntil(engine, "feature ").back();
    EXPECT_NE(features.find("option=\"Search -combo Classical /// *Strong\""), std::string::npos)
        << features;
    // The rook mates on the back rank.
    engine.Send("new\nforce\npost\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nsd 6\ngo");
    const std::vector<std::string> lines = ReadUntil(engine, "move ");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Words(lines[lines.size() - 2])[1], "100001") << lines[lines.size() - 2];
    EXPECT_EQ(MoveOf(lines), "d1d8");
    engine.Send("ping 1");
    const std::vector<std::string> after = ReadUntil(engine, "pong 1");
    bool result = false;
    for (const std::string& line : after) result = result || line == "1-0 {White mates}";
    EXPECT_TRUE(result);
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

// "?" moves at once, "force" takes the move away, the expected reply is
// answered from the search on the opponent's time, and analysis answers "."
// from its own figures and never plays.
TEST(StrongXboard, MovesNowStopsPondersAndAnalyses) {
    EngineProcess engine({"xboard"});
    StartStrong(engine);
    engine.Send(std::string("setboard ") + kKiwipete + "\nst 100\ngo");
    ReadUntil(engine, "6 ");
    engine.Send("?");
    std::string move = MoveOf(ReadUntil(engine, "move "));
    testing::ReplayStart(kKiwipete);
    ASSERT_TRUE(testing::ReplayMove(move)) << move;

    // Black thinks; "force" takes the move away, and no move goes out.
    engine.Send("go");
    ReadUntil(engine, "6 ");
    engine.Send("force\nping 2");
    for (const std::string& line : ReadUntil(engine, "pong 2"))
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;

    // Thinking on the opponent's time: the expected reply is answered.
    engine.Send("hard\nst 1\ngo");
    move = MoveOf(ReadUntil(engine, "move "));
    ASSERT_TRUE(testing::ReplayMove(move)) << move;
    engine.Send("hint");
    const std::string hint = ReadUntil(engine, "Hint: ").back();
    ASSERT_EQ(hint.rfind("Hint: ", 0), 0u) << hint;
    ASSERT_TRUE(testing::ReplayMove(hint.substr(6))) << hint;
    engine.Send("time 5900\notim 5900\n" + hint.substr(6));
    move = MoveOf(ReadUntil(engine, "move "));
    EXPECT_TRUE(testing::ReplayMove(move)) << move;

    // Analysis of the position the game has reached, once the search on
    // the opponent's time has stopped.
    engine.Send("easy\nping 5");
    ReadUntil(engine, "pong 5");
    engine.Send("force\nanalyze");
    ReadUntil(engine, "6 ");
    engine.Send(".");
    const std::vector<std::string> status = WordsAfter(ReadUntil(engine, "stat01: ").back(), "stat01:");
    ASSERT_GE(status.size(), 6u);
    EXPECT_GT(std::stoll(status[1]), 0);  // nodes
    EXPECT_TRUE(testing::ReplayMove(status[5])) << status[5];  // the root move being searched
    engine.Send("exit\nping 3");
    for (const std::string& line : ReadUntil(engine, "pong 3"))
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

}  // namespace
}  // namespace velmorant
