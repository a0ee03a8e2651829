// Plain-text pictures of the engine's state: the board and the piece-square
// dump.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/notation.h"

namespace velmorant {

void PrintRow(int first, int end);
void LogRow(int first, int end);
void PrintBoard();
void LogBoard();
void DumpPieceSquare();

// Perft of the current position, divided: one line per legal root move
// ("e2e4: 600", promotions with their letter), then "Nodes searched: N" and
// the time and nodes per second, written to out. Returns the node count;
// changes nothing.
std::uint64_t PrintPerftDivide(int depth, std::FILE* out);

}  // namespace velmorant
