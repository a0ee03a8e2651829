/*
 * Puts the engine's global state into a known condition, runs a search on it and collects what it
 * returns and writes. A test calls Position first, then either PrepareNode and SearchNode for a
 * single node or RunThink for a whole search. SearchNode passes on the keys PrepareNode stored, so
 * both calls must be for the same side. Logs go to temporary files that FileText reads back.
 */
#include "search_fixture.h"

#include <regex>
#include <sstream>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "driver/settings.h"
#include "eval/material.h"
#include "movegen/movegen.h"
#include "position_check.h"
#include "search/makemove.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace velmorant::testing {

std::string FileText(std::FILE* file) {
    std::string text;
    if (!file) return text;
    std::fflush(file);
    // Reading then runs to the end of the file, so a log that is still open can be extended
    // afterwards and read again in full.
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

std::set<std::tuple<int, int, int>> LegalMoves(int side, int castleMask) {
    constexpr int kScratchRow = kMaxPly - 1;
    std::set<std::tuple<int, int, int>> legal;
    // The counter is put back by hand after each unmake, so every move is tried from the same
    // value.
    const int fifty = FiftyMoveCount;
    const int n = GenerateMoves(side, castleMask, kScratchRow);
    for (int i = 0; i < n; i++) {
        MoveUndo undo;
        MakeSearchMove(side, kScratchRow, i, {0, 0}, false, castleMask, undo);
        // Generated moves may leave the mover's own king attacked, which shows only while the move
        // is on the board. The check therefore sits between make and unmake.
        if (!SquareAttacked(KingSquare(side), side))
            legal.insert({MoveStack.from[kScratchRow][i], MoveStack.to[kScratchRow][i],
                          MoveStack.kind[kScratchRow][i]});
        UnmakeSearchMove(side, kScratchRow, i, undo);
        FiftyMoveCount = fifty;
    }
    return legal;
}

std::vector<std::string> ThinkingLines(const std::string& out) {
    // Accepts four numbers, four spaces and a first move ending in a semicolon, such as "3 25 10
    // 1200    e2e4;". Score and time may be negative.
    static const std::regex kLine(R"(^\d+ -?\d+ -?\d+ \d+    [a-h][1-8][a-h][1-8][nbrq]?;.*)");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, kLine)) lines.push_back(line);
    return lines;
}

// Counts from zero: n = 1 on a line starting "3 25 10 1200" gives 25. Past the four numbers the
// read fails and the result is 0.
long ThinkingField(const std::string& line, int n) {
    std::istringstream in(line);
    long value = 0;
    for (int i = 0; i <= n; i++) in >> value;
    return value;
}

void SearchTest::SetUp() {
    DepthLog = nullptr;
    TraceLog = nullptr;
    TraceFlag = 0;
}

void SearchTest::TearDown() {
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
    TraceLog = nullptr;
    TraceFlag = 0;
    DepthLog = nullptr;
    TTEnabled = 1;
}

void SearchTest::Position(const char* fen, int depth) {
    SetUpPosition(fen);
    MAXDEPTH = depth;
    FixedDepth = depth;
    SearchTime = 0;
    TimeLeft = 1000000;
    TimePerMove = 1000000;
    TimeCheckInterval = 1000000;
    StartTime = GetCentiseconds();
    ElapsedTime = 0;
    TimeUp = 0;
    BookEnabled = 0;
    PostMode = 0;
    XboardMode = 0;
    GameInProgress = 1;
    FiftyMoveCount = 0;
    TTEnabled = 1;
    // Entries stored for an earlier position would otherwise change the node counts and scores of
    // this one.
    ClearHashTables();
    NodesSearched = 0;
    LeafNodes = 0;
}

void SearchTest::PrepareNode(int side) {
    RefreshPieceCount();
    ClearOrderingTables();
    for (int& last : PVLastPly) last = 0;
    FollowPV = 0;
    IIDEnabled = 1;
    // SearchNode reads CastleFlags again, so changing it in between would leave these keys out of
    // step with the mask.
    PositionHash(side, CastleFlags, key1, key2);
}

int SearchTest::SearchNode(int side, int depth, int ply, int alpha, int beta, int plyLimit) {
    return AlphaBeta(side, depth, ply, plyLimit, alpha, beta, CastleFlags, key1, key2, 1);
}

int SearchTest::RunThink() {
    std::FILE* log = std::tmpfile();
    DepthLog = log;
    ::testing::internal::CaptureStdout();
    int score = Think(SideToMove);
    out = ::testing::internal::GetCapturedStdout();
    // The text must be taken before the close, which deletes the temporary file.
    depthLog = FileText(log);
    DepthLog = nullptr;
    std::fclose(log);
    return score;
}

void SearchTest::StartTrace() {
    if (traceFile) std::fclose(traceFile);
    traceFile = std::tmpfile();
    TraceLog = traceFile;
    TraceFlag = 1;
}

std::string SearchTest::TraceText() {
    // Gives an empty string if StartTrace has not been called, since the file pointer is then
    // null.
    return FileText(traceFile);
}

}  // namespace velmorant::testing
