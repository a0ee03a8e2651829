#include <cstdio>

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "driver/display.h"

using namespace velmorant;

// Until the game loop is in place the program sets up a new game and shows
// the board.
int main() {
    InitHashCodes();
    KingSlot = 9;
    InitGame();
    SideToMove = kWhite;
    std::printf("\nHello! I am Velmorant\n");
    PrintBoard();
    return 0;
}
