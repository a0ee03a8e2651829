// The text protocol's thinking lines, as the console and xboard see them.
#include "driver/announce.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "driver/settings.h"
#include "search/search.h"

namespace velmorant {
namespace {

TEST(Announce, ThinkingLineAndPrincipalVariationText) {
    auto setMove = [](int column, int from, int to, int kind) {
        PrimaryVariation.from[0][column] = from;
        PrimaryVariation.to[0][column] = to;
        PrimaryVariation.kind[0][column] = kind;
    };
    struct Case {
        int kind;
        const char* text;
    } cases[] = {
        {WQUEEN, "   e7e8q;e8e1;a1h8;\n"},  {BQUEEN, "   e7e8q;e8e1;a1h8;\n"},
        {WROOK, "   e7e8r;e8e1;a1h8;\n"},   {BROOK, "   e7e8r;e8e1;a1h8;\n"},
        {WBISHOP, "   e7e8b;e8e1;a1h8;\n"}, {BBISHOP, "   e7e8b;e8e1;a1h8;\n"},
        {WKNIGHT, "   e7e8n;e8e1;a1h8;\n"}, {BKNIGHT, "   e7e8n;e8e1;a1h8;\n"},
        {0, "   e7e8;e8e1;a1h8;\n"},        {kEnPassant, "   e7e8;e8e1;a1h8;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setMove(0, E7, E8, c.kind);
        setMove(1, E8, E1, WQUEEN);  // no promotion letter after the first move
        setMove(2, A1, H8, 0);
        setMove(3, B1, B2, 0);  // beyond the end of the line
        PVLastPly[0] = 2;
        EXPECT_EQ(PVText(), c.text);
    }

    PVLastPly[0] = 0;
    setMove(0, G1, F3, 0);
    ElapsedTime = 37;
    NodesSearched = 5;
    LeafNodes = 7;
    struct Line {
        int iteration, best;
        const char* text;
    } lines[] = {
        {1, -15, "2 -1 37 12    g1f3;\n\n"},
        {4, 1234, "5 123 37 12    g1f3;\n\n"},
        {2, -999999, "3 -99999 37 12    g1f3;\n\n"},
    };
    for (const Line& l : lines) {
        // The figures as the search reports them at the end of an iteration.
        IterationReport report{};
        report.depth = l.iteration + 1;
        report.score = l.best;
        report.lastClockRead = ElapsedTime;
        report.nodes = static_cast<long long>(NodesSearched) + LeafNodes;
        report.line = RootLine();
        EXPECT_EQ(ThinkingLine(report), l.text);
    }
}

// A GUI of xboard version 2 reads mates as 100000 + N moves (mating) and
// -100000 - N (mated), other scores in hundredths, and the time of this
// search, with the moves of the line separated by blanks, each with its
// promotion letter.
TEST(Announce, XboardVersion2ThinkingLine) {
    struct Score {
        int score, shown;
    } scores[] = {
        {999999, 100001},   {999998, 100002},   {999990, 100010}, {-999998, -100001},
        {-999997, -100002}, {-999999, -100000}, {1234, 123},      {-15, -1},
        {999599, 99959},    {-999599, -99959},
    };
    for (const Score& s : scores) EXPECT_EQ(XboardScore(s.score), s.shown) << s.score;

    IterationReport report{};
    report.depth = 7;
    report.score = 999998;
    report.elapsed = 42;
    report.lastClockRead = 3;
    report.nodes = 12345;
    const int moves[][3] = {{E7, E8, WQUEEN}, {A8, A1, 0}, {B2, B1, BKNIGHT}};
    for (const auto& m : moves) {
        report.line.from[report.line.length] = m[0];
        report.line.to[report.line.length] = m[1];
        report.line.kind[report.line.length++] = m[2];
    }
    EXPECT_EQ(XboardThinkingLine(report), "7 100002 42 12345 e7e8q a8a1 b2b1n\n");
}

}  // namespace
}  // namespace velmorant
