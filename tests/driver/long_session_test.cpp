// What hours of analysis and weeks of a machine's uptime bring: node counts
// past 32 bits, and a millisecond counter that passes 2^32 during a search.
// The engine's test origins (VELMORANT_TEST_NODE_ORIGIN,
// VELMORANT_TEST_CLOCK_MS) put both there at once; the searches that follow
// are real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace velmorant {
namespace {

using testing::EngineProcess;
using testing::Field;

// Sets an environment variable for the engines started while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, long long value) : name_(name) {
        setenv(name, std::to_string(value).c_str(), 1);
    }
    ~ScopedEnvironment() { unsetenv(name_); }

private:
    const char* name_;
};

// The lines up to and including the first that starts with `prefix`; empty
// when none comes within the timeout.
std::vector<std::string> ReadUntilOrNothing(EngineProcess& engine, const std::string& prefix,
                                   int timeoutMs) {
    std::vector<std::string> lines;
    std::string line;
    while (engine.ReadLine(line, timeoutMs)) {
        lines.push_back(line);
        if (line.rfind(prefix, 0) == 0) return lines;
    }
    return {};
}

// The last "info" line with a score before the end of `lines`.
std::string LastInfo(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("info depth", 0) == 0 && it->find(" nodes ") != std::string::npos)
            return *it;
    return "";
}

constexpr const char* kMiddleGame = "2r3k1/pp3pp1/4p2p/3n4/3P4/P4N2/1P3PPP/2R3K1 w - - 0 25";

TEST(LongSession, NodeCountsGoPast32BitsInEveryReport) {
    // Both counters start near 2^31 or 2^32, so their sum passes 2^32 or 2^33.
    for (const long long origin : {(1LL << 31) - 1000, (1LL << 32) - 1000}) {
        SCOPED_TRACE(origin);
        const ScopedEnvironment counters("VELMORANT_TEST_NODE_ORIGIN", origin);

        // UCI: the info lines, and a node limit beyond 32 bits that stops the
        // search after some tens of thousands of nodes.
        {
            EngineProcess engine({});
            engine.Send("uci");
            engine.Send("setoption name OwnBook value false");
            engine.Send(std::string("position fen ") + kMiddleGame);
            const long long limit = 2 * origin + 50000;
            engine.Send("go nodes " + std::to_string(limit));
            const std::vector<std::string> lines = ReadUntilOrNothing(engine, "bestmove", 60000);
            ASSERT_FALSE(lines.empty()) << "no bestmove: the node limit was never reached";
            const std::string info = LastInfo(lines);
            const long long nodes = Field(info, "nodes");
            EXPECT_GE(nodes, 2 * origin) << info;
            EXPECT_LE(nodes, limit + 50000) << info;
            EXPECT_GT(Field(info, "nps"), 0) << info;
            engine.Send("quit");
            EXPECT_EQ(engine.Finish(), 0);
        }

        // xboard: the thinking lines and the status line of an analysis.
        {
            EngineProcess engine({"xboard"});
            engine.Send("protover 2");
            engine.Send(std::string("setboard ") + kMiddleGame);
            engine.Send("post");
            engine.Send("analyze");
            // The first thinking line: depth, score, time, nodes, moves.
            std::string line;
            long long thinkingNodes = -1;
            while (thinkingNodes < 0 && engine.ReadLine(line, 30000)) {
                std::istringstream in(line);
                long long depth, score, time, nodes;
                if (in >> depth >> score >> time >> nodes) thinkingNodes = nodes;
            }
            EXPECT_GE(thinkingNodes, 2 * origin) << line;
            engine.Send(".");
            const std::vector<std::string> status = ReadUntilOrNothing(engine, "stat01:", 30000);
            ASSERT_FALSE(status.empty());
            std::istringstream in(status.back().substr(7));
            long long time = -1, nodes = -1;
            in >> time >> nodes;
            EXPECT_GE(nodes, 2 * origin) << status.back();
            engine.Send("exit");
            engine.Send("quit");
            EXPECT_EQ(engine.Finish(), 0);
        }
    }
}

TEST(LongSession, ATimedSearchKeepsItsBudgetWhenTheMillisecondCounterPasses32Bits) {
    // The counter reads 2^32 one and a half seconds after the engine starts:
    // inside the three-second searches below. Each must end by itself.
    const ScopedEnvironment clock("VELMORANT_TEST_CLOCK_MS", (1LL << 32) - 1500);
    {
        EngineProcess engine({});
        engine.Send("uci");
        engine.Send("setoption name OwnBook value false");
        engine.Send(std::string("position fen ") + kMiddleGame);
        engine.Send("go movetime 3000");
        const std::vector<std::string> lines = ReadUntilOrNothing(engine, "bestmove", 30000);
        ASSERT_FALSE(lines.empty()) << "the search did not end by itself";
        const long long time = Field(LastInfo(lines), "time");
        EXPECT_GE(time, 0);
        EXPECT_LE(time, 10000);
        engine.Send("quit");
        EXPECT_EQ(engine.Finish(), 0);
    }
    {
        EngineProcess engine({"xboard"});
        engine.Send("protover 2");
        engine.Send("new");
        engine.Send("force");
        engine.Send(std::string("setboard ") + kMiddleGame);
        engine.Send("st 3");
        engine.Send("go");
        EXPECT_FALSE(ReadUntilOrNothing(engine, "move ", 30000).empty())
            << "the search did not end by itself";
        engine.Send("quit");
        EXPECT_EQ(engine.Finish(), 0);
    }
}

}  // namespace
}  // namespace velmorant
