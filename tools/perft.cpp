// perft [FEN] DEPTH: counts the legal move tree of a position (the built-in
// starting position without a FEN) and prints the count of each root move,
// the total, the time and the speed.
#include "search/perft.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"
#include "driver/display.h"
#include "driver/newgame.h"

int main(int argc, char** argv) {
    using namespace velmorant;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: perft [FEN] DEPTH\n");
        return 2;
    }
    const int depth = std::atoi(argv[argc - 1]);
    if (depth < 0) {
        std::fprintf(stderr, "perft: depth must be 0 or more\n");
        return 2;
    }

    // 1. A new game: codes, tables and the starting position.
    InitHashCodes();
    StartNewGame();

    // 2. The position to count, checked before it reaches the board.
    if (argc == 3) {
        std::string refusal = LoadFenChecked(argv[1]);
        if (!refusal.empty()) {
            std::fprintf(stderr, "perft: %s\n", refusal.c_str());
            return 1;
        }
    }

    PrintPerftDivide(depth, stdout);
    return 0;
}
