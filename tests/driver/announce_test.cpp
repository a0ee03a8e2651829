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

}  // namespace
}  // namespace velmorant
