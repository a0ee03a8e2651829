/*
 * Checks the exact text the board and trace writers put into their log streams. Each check points
 * the global stream at a temporary file, runs one writer and compares what it wrote, while the
 * board and last-move globals are set beforehand because the writers read them.
 */
#include "driver/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/move.h"
#include "driver/settings.h"
#include "engine_run.h"
#include "position_check.h"
#include "search/search.h"

namespace velmorant {
namespace {

// Runs a writer against a temporary file standing in for a log and returns
// what it wrote.
template <typename Writer>
std::string Captured(std::FILE*& stream, Writer write) {
    // stream is a reference to the global pointer itself, so the writer sees the temporary file
    // until this saved value is restored.
    std::FILE* saved = stream;
    stream = std::tmpfile();
    write();
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    std::fclose(stream);
    stream = saved;
    return text;
}

TEST(Display, BoardOfTheStartPositionAndAfterE2E4) {
    testing::StartNewGame();
    LastMoveFrom = LastMoveTo = 0;
    EXPECT_EQ(Captured(DepthLog, LogBoard),
              "From: 0   To: 0\n"
              "a1a1\n"
              " r n b q k b n r\n"
              " p p p p p p p p\n"
              " - - - - - - - -\n"
              " - - - - - - - -\n"
              " - - - - - - - -\n"
              " - - - - - - - -\n"
              " P P P P P P P P\n"
              " R N B Q K B N R\n");
    PlayMove(E2, E4, 0);
    LastMoveFrom = E2;
    LastMoveTo = E4;
    std::string after = Captured(DepthLog, LogBoard);
    // Squares count from a1 = 0 along the ranks, so e2 is 8 + 4 = 12 and e4 is 24 + 4 = 28; the 22
    // characters end right after "e2e4".
    EXPECT_EQ(after.substr(0, 22), "From: 12   To: 28\ne2e4");
    EXPECT_NE(after.find(" - - - - P - - -\n - - - - - - - -\n P P P P - P P P\n"),
              std::string::npos);
}

TEST(Display, TraceLineIndentsByPly) {
    EXPECT_EQ(Captured(TraceLog, [] { TraceMove(2, G1, F3, 35, -50, 100); }),
              "        g1f3 35 a=-50 b=100\n");
    // A negative ply gives no indent, where ply 2 above gives eight blanks.
    EXPECT_EQ(Captured(TraceLog, [] { TraceMove(-1, E2, E4, 0, 1, 2); }), "e2e4 0 a=1 b=2\n");
}

TEST(Display, RowsWriteOnlyKnownCodes) {
    testing::StartNewGame();
    // 42 is no piece code, so a3 is left out altogether; the end square is exclusive, which leaves
    // b3 and c3 as the two dashes.
    Board[A3] = 42;
    EXPECT_EQ(Captured(DepthLog, [] { LogRow(A3, A3 + 3); }), " - -\n");
    EXPECT_EQ(Captured(DepthLog, [] { LogRow(8, 8); }), "\n");
}

}  // namespace
}  // namespace velmorant
