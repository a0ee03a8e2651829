// The xboard protocol's handshake, ping, taking moves back, and results.
#include <gtest/gtest.h>

#include <string>

#include "engine_run.h"

namespace velmorant {
namespace {

using testing::EngineOptions;
using testing::EngineRun;
using testing::RunEngine;

std::string Output(std::vector<std::string> args, const std::string& input) {
    EngineOptions options;
    options.args = std::move(args);
    options.input = input;
    EngineRun run = RunEngine(options);
    EXPECT_EQ(run.status, 0);
    return run.out;
}

TEST(XboardProtocol, HandshakeAnswersWithTheFeatureList) {
    std::string out =
        Output({"xboard"}, "xboard\nprotover 2\naccepted setboard\nrejected san\nping 17\nquit\n");
    EXPECT_EQ(
        out,
        "feature myname=\"Velmorant " VELMORANT_VERSION
        "\" setboard=1 ping=1 usermove=0 san=0 time=1 draw=0 "
        "sigint=0 sigterm=0 analyze=1 memory=1 colors=1 reuse=1 playother=0 variants=\"normal\" "
        "option=\"Search -combo *Classical /// Strong\" done=1\n"
        "pong 17\n"
        "Bye, Thanks for the match.\n");
}

// A GUI that starts the engine without the switch sends "xboard" first: from
// there on the engine speaks exactly as with the switch, in later games too.
TEST(XboardProtocol, XboardAsTheFirstWordActsAsTheSwitch) {
    const std::string middleGame = "2r3k1/pp3pp1/4p2p/3n4/3P4/P4N2/1P3PPP/2R3K1 w - - 0 25";
    const std::string sessions[] = {
        // Version 2: a game the GUI ends, and a move in the next.
        "xboard\nprotover 2\nnew\nresult 1-0 {adjudicated}\nping 1\nsetboard " + middleGame +
            "\ngo\n",
        // Version 1.
        "xboard\nnew\nresult 0-1\nping 1\nsetboard " + middleGame + "\ngo\n",
        // A game the engine ends with its mate, and what follows it.
        "xboard\nprotover 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo\nping 1\nping 2\n",
    };
    for (const std::string& input : sessions) {
        const std::string bySwitch = Output({"xboard", "-sd", "2"}, input);
        const std::string byWord = Output({"-sd", "2"}, input);
        EXPECT_EQ(byWord, bySwitch) << input;
        EXPECT_NE(bySwitch.find("pong 1\n"), std::string::npos) << bySwitch;
    }
}

TEST(XboardProtocol, PingIsAnsweredAfterTheMoveBeforeIt) {
    std::string out = Output({"xboard", "-sd", "2"}, "new\ne2e4\nping 3\nquit\n");
    size_t move = out.find("1. ... ");
    size_t pong = out.find("pong 3\n");
    ASSERT_NE(move, std::string::npos) << out;
    ASSERT_NE(pong, std::string::npos) << out;
    EXPECT_LT(move, pong);
}

TEST(XboardProtocol, UnknownCommandsAreReportedOnlyToTheGui) {
    EXPECT_NE(
        Output({"xboard"}, "frobnicate\nquit\n").find("Error (unknown command): frobnicate\n"),
        std::string::npos);
    EXPECT_EQ(Output({}, "frobnicate\nquit\n").find("Error"), std::string::npos);
    // The base time of "level" may come as minutes:seconds; nothing is left over.
    EXPECT_EQ(Output({"xboard"}, "level 0 0:20 0\nlevel 40 5 0\nquit\n"),
              "Bye, Thanks for the match.\n");
}

TEST(XboardProtocol, AnyVariantButNormalIsRefused) {
    // Every variant is answered in turn; "normal" is the game played, and
    // it goes on after the refusals.
    std::string out = Output({"xboard", "-sd", "2"},
                             "xboard\nprotover 2\nnew\nvariant suicide\nvariant fischerandom\n"
                             "variant Normal\nnew\nvariant normal\ne2e4\n");
    EXPECT_NE(out.find("Error (unsupported variant): suicide\n"
                       "Error (unsupported variant): fischerandom\n"
                       "Error (unsupported variant): Normal\n"
                       "move "),
              std::string::npos)
        << out;
    EXPECT_EQ(testing::CountOccurrences(out, "Error"), 3) << out;
    // A person at the console is told the same.
    EXPECT_NE(Output({}, "variant atomic\nquit\n").find("Error (unsupported variant): atomic\n"),
              std::string::npos);
}

// What a position looks like to the engine: its keys after every half-move
// and both piece lists.
std::string Dump(const std::string& setup, const std::string& moves, const std::string& after) {
    std::string out =
        Output({}, setup + "force\n" + moves + after + "dumphca\ndumpwpl\ndumpbpl\nquit\n");
    size_t from = out.find("Move Upper & lower Hash Code arrays");
    EXPECT_NE(from, std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
    return from == std::string::npos ? "" : out.substr(from);
}

TEST(XboardProtocol, UndoAndRemoveRestoreThePositionOfTheShorterGame) {
    struct Case {
        const char* name;
        const char* setup;
        const char* kept;     // moves that stay
        const char* dropped;  // moves taken back
        const char* command;
    } cases[] = {
        {"ordinary", "", "e2e4\ne7e5\n", "g1f3\n", "undo\n"},
        {"capture", "", "e2e4\nd7d5\n", "e4d5\n", "undo\n"},
        {"two", "", "e2e4\n", "d7d5\ne4d5\n", "remove\n"},
        {"castling", "", "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\n", "e1g1\n", "undo\n"},
        {"rook move", "", "e2e4\ne7e5\ng1f3\nb8c6\n", "h1g1\ng8f6\n", "remove\n"},
        {"en passant", "", "e2e4\na7a6\ne4e5\nd7d5\n", "e5d6\n", "undo\n"},
        {"after en passant", "", "e2e4\na7a6\ne4e5\nd7d5\ne5d6\n", "c7d6\n", "undo\n"},
        {"promotion", "setboard 4k3/1P6/8/8/8/8/8/4K3 w - -\n", "", "b7b8q\n", "undo\n"},
        {"after promotion", "setboard 4k3/1P6/8/8/8/8/8/4K3 w - -\n", "b7b8n\n", "e8e7\n",
         "undo\n"},
    };
    for (const Case& c : cases) {
        std::string shorter = Dump(c.setup, c.kept, "");
        std::string undone = Dump(c.setup, std::string(c.kept) + c.dropped, c.command);
        EXPECT_EQ(undone, shorter) << c.name;
    }
}

TEST(XboardProtocol, UndoAtTheStartChangesNothing) {
    EXPECT_EQ(Dump("", "", "undo\nremove\n"), Dump("", "", ""));
    // The game goes on normally after it.
    std::string out = Output({"xboard", "-sd", "2"}, "new\nundo\ne2e4\nquit\n");
    EXPECT_NE(out.find("1. ... "), std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal"), std::string::npos) << out;
}

TEST(XboardProtocol, EngineGoesOnAfterRemove) {
    // The engine answers e2e4, both moves are taken back, and it answers d2d4
    // in the starting position.
    std::string out = Output({"xboard", "-sd", "2"}, "new\ne2e4\nremove\nd2d4\nquit\n");
    EXPECT_EQ(testing::CountOccurrences(out, "1. ... "), 2) << out;
    EXPECT_EQ(out.find("Illegal"), std::string::npos) << out;
}

TEST(XboardProtocol, ResultEndsTheGameWithoutASearch) {
    std::string out =
        Output({"xboard", "-sd", "2"}, "new\ne2e4\nresult 1-0 {White resigns}\nping 1\nquit\n");
    EXPECT_EQ(testing::CountOccurrences(out, "1. ... "), 1) << out;
    EXPECT_NE(out.find("pong 1\n"), std::string::npos);
    // A new game can follow at once.
    out = Output({"xboard", "-sd", "2"}, "new\ne2e4\nresult 0-1 {x}\nnew\nd2d4\nquit\n");
    EXPECT_EQ(testing::CountOccurrences(out, "1. ... "), 2) << out;
    EXPECT_EQ(out.find("Illegal"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmorant
