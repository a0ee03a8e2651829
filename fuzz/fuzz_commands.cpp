// The command stream: the whole of standard input as a GUI or a person sends
// it, read by the interpreter through descriptor 0 exactly as the program
// reads it, through the program's own game cycles and turns (its output
// silenced).
//
// The input is written into a pipe that stays open on descriptor 0, followed
// by a few "quit" lines and an end marker; after the game loop has quit, the
// rest of the input is read up to the marker, so that the next input starts
// on a clean stream. An input that begins with the token "xboard" runs in
// xboard mode, as the command-line switch would.
//
// Searches are kept to two plies so that executions stay fast; "bench" and
// "perft" (long by design), table sizes and device paths are left out.
//
// After every turn: board and lists agree, no pawn on a back rank, the game
// record within bounds, the keys stored for an entered move equal a fresh
// PositionHash, and every move the engine plays is legal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/setup.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "fuzz_support.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

using namespace velmorant;
using velmorant::fuzz::Require;

namespace {

constexpr const char* kEndMarker = "#fuzz-end-of-input#";
constexpr int kSearchDepthCap = 2;

int InputPipe = -1;  // write end of the pipe on descriptor 0

// Position files the seed inputs load with "lpf": a sound one, a broken one
// and an empty one.
constexpr const char* kFileDirectory = "/tmp/velmorant-fuzz";
constexpr struct {
    const char* name;
    const char* text;
} kPositionFiles[] = {
    {"start.fen", "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R b KQkq - 4 9\n"},
    {"broken.fen", "KK6/8/8/8/8/8/8/7k w - -\n"},
    {"empty.fen", ""},
};

void WritePositionFiles() {
    mkdir(kFileDirectory, 0755);
    for (const auto& file : kPositionFiles) {
        std::string path = std::string(kFileDirectory) + "/" + file.name;
        if (std::FILE* out = std::fopen(path.c_str(), "w")) {
            std::fputs(file.text, out);
            std::fclose(out);
        }
    }
}

// Inputs that would only measure patience, not robustness, or the machine's
// memory: xboard's "memory" and UCI's "Hash" may ask for tables of
// gigabytes.
bool WorthRunning(const std::string& input) {
    for (const char* word :
         {"fuzz-end", "bench", "perft", "/dev", "/proc", "/sys", "memory", "Hash"})
        if (input.find(word) != std::string::npos) return false;
    return true;
}

// A game cycle's start, as the program does it with the switches "-sd 2"
// (and "xboard" when asked for).
void StartCycle(bool xboard) {
    StartGameCycle();
    XboardMode = xboard ? 1 : 0;
    MAXDEPTH = kSearchDepthCap;
    SetUpClocks();
    MarkGameStart();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStdout();
    fuzz::StartFuzzGame();
    WritePositionFiles();
    int fds[2];
    Require(pipe(fds) == 0, "a pipe for standard input");
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    dup2(fds[0], 0);
    close(fds[0]);
    InputPipe = fds[1];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!WorthRunning(input)) return -1;
    fuzz::WriteAll(InputPipe, input + "\nquit\nquit\nquit\n" + kEndMarker + "\n");

    // 1. Game cycles until "quit", checking the invariants after every turn.
    const bool xboard = input.rfind("xboard", 0) == 0;
    bool quit = false;
    while (!quit) {
        StartCycle(xboard);
        while (GameInProgress) {
            fuzz::CheckedTurn(kSearchDepthCap);
            fuzz::CheckPosition();
        }
        quit = PlayAgain == 0;
    }

    // 2. Whatever the interpreter left unread, up to the end marker.
    std::string token;
    while (ReadToken(token) && token != kEndMarker) {
    }
    Require(token == kEndMarker, "the input is read to its end marker");

    // 3. The position the stream left is still one the engine can play on,
    // unless "white" or "black" handed the move to a side that could take
    // the king.
    if (!InCheck(1 - SideToMove)) fuzz::CheckMovesOfPosition();
    return 0;
}
