// Shared set-up for the search tests: a position on the board with the
// settings of a quiet fixed-depth search, direct calls of the node routines,
// and capture of what the engine prints and logs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace velmorant::testing {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets up a FEN position as a new game with the settings of a fixed-depth
    // search of depth plies: no book, no posting, console mode, empty tables.
    void Position(const char* fen, int depth = 3);

    // Fills PieceCount and the census, clears the search tables and computes
    // the keys of the side to move, as Think does before its first iteration.
    void PrepareNode(int side);

    // AlphaBeta on the current position for side at ply, with the keys and
    // castling mask of the board.
    int SearchNode(int side, int depth, int ply, int alpha, int beta, int plyLimit = 10);

    // Runs Think for SideToMove and returns its score; the console output is
    // kept in out, the depth log in depthLog.
    int RunThink();

    // Opens a fresh temporary file as the trace log and returns its text so far.
    void StartTrace();
    std::string TraceText();

    std::uint64_t key1 = 0, key2 = 0;  // keys of the node PrepareNode set up
    std::string out;                   // console output of the last RunThink
    std::string depthLog;              // depth log written by the last RunThink

private:
    std::FILE* traceFile = nullptr;
};

// The whole text of an open temporary file.
std::string FileText(std::FILE* file);

// The legal moves of a side as (from, to, kind), found with a move-stack row
// the searches in these tests do not reach.
std::set<std::tuple<int, int, int>> LegalMoves(int side, int castleMask);

// The thinking lines in console output: depth, score, time, nodes and the line.
std::vector<std::string> ThinkingLines(const std::string& out);

// The first number of a thinking line (its depth), or the n-th.
long ThinkingField(const std::string& line, int n);

}  // namespace velmorant::testing
