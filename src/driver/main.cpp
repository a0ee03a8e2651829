/*
 * Passes the command line to EngineMain, whose result becomes the exit status.
 */
#include "driver/game.h"

int main(int argc, char* argv[]) {
    return velmorant::EngineMain(argc, argv);
}
