// The search seen from outside: the engine binary thinking at a fixed depth
// under xboard, and playing from its book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"
#include "search_fixture.h"

namespace velmorant {
namespace {

using testing::EngineOptions;
using testing::RunEngine;
using testing::ThinkingField;
using testing::ThinkingLines;

TEST(SearchEngine, FixedDepthThinkingLinesMoveAndDepthLog) {
    // An empty book, so that the engine searches.
    EngineOptions options;
    options.withBook = false;
    options.files = {{"opening.epd", ""}};
    options.args = {"xboard", "-fd", "5"};
    options.input =
        "post\n"
        "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1\n"
        "go\n"
        "quit\n";
    const auto run = RunEngine(options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const std::vector<std::string> lines = ThinkingLines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(ThinkingField(lines[i], 0), static_cast<long>(i) + 2);
        if (i > 0) {
            EXPECT_GT(ThinkingField(lines[i], 3), ThinkingField(lines[i - 1], 3));
        }
    }
    // The move follows the last thinking line, as the first move of its line.
    const std::string& last = lines.back();
    const std::string move = last.substr(last.find("    ") + 4, 4);
    const size_t moveLine = run.out.find("\n1. ... " + move + "\n");
    EXPECT_NE(moveLine, std::string::npos) << run.out;
    EXPECT_GT(moveLine, run.out.find(last));

    ASSERT_TRUE(run.files.count("depth.log"));
    const std::string& log = run.files.at("depth.log");
    EXPECT_NE(log.find("FixedDepth 5  depth 4  initdepth 1  best "), std::string::npos) << log;
    EXPECT_NE(log.find("move# 1  searched depth 5\n"), std::string::npos) << log;
}

TEST(SearchEngine, BookMoveIsPlayedWithoutThinkingOrPromotionLetter) {
    // A one-line book holding the position after a7-a8=Q.
    EngineOptions options;
    options.withBook = false;
    options.files = {{"opening.epd", "Q3k3/8/8/8/8/8/8/4K3 b - - ;ce 3\n"}};
    options.args = {"xboard", "-fd", "5"};
    options.input = "post\nsetboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\ngo\nquit\n";
    const auto run = RunEngine(options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(ThinkingLines(run.out).empty()) << run.out;
    EXPECT_NE(run.out.find("\n1. ... a7a8\n"), std::string::npos) << run.out;
    ASSERT_TRUE(run.files.count("depth.log"));
    EXPECT_EQ(run.files.at("depth.log").find("searched depth"), std::string::npos);
}

}  // namespace
}  // namespace velmorant
