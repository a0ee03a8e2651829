// Plain-text pictures of the engine's state: the board and the piece-square
// dump.
#pragma once

#include <cstdio>
#include <string>

#include "board/notation.h"

namespace velmorant {

void PrintRow(int first, int end);
void LogRow(int first, int end);
void PrintBoard();
void LogBoard();
void DumpPieceSquare();

}  // namespace velmorant
