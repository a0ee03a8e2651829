// Plain-text pictures of the engine's state: the board, the trace line and
// the piece-square dump.
#pragma once

#include <cstdio>
#include <string>

namespace velmorant {

// Square and move text: e4, e2e4.
std::string SquareText(int square);
std::string MoveText(int from, int to);

void PrintRow(int first, int end);
void LogRow(int first, int end);
void PrintBoard();
void LogBoard();
void TraceMove(int indent, int from, int to, int value, int a, int b);
void DumpPieceSquare();

}  // namespace velmorant
