// The position-file and EPD test-suite readers: a whole file given to
// LoadPositionFile and to RunTestSuite, each line searched to two plies as
// with "-ts file -fd 2".
//
// Every non-blank line must be numbered and accounted for once (judged
// correct or mistaken, or not judged), the best-move text of a line must lie
// inside that line, and the positions the runner leaves must be sound.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "board/board.h"
#include "driver/settings.h"
#include "driver/testsuite.h"
#include "fuzz_support.h"

using namespace velmorant;
using velmorant::fuzz::Require;

namespace {

int Output = -1;  // memory file standing in for standard output

bool IsBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Count of the lines the runner must number: all but blank ones.
int PositionLines(const std::string& input) {
    int count = 0;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsBlankLine(line)) continue;
        count++;

        const std::string best = BestMoveText(line);
        Require(line.find(best) != std::string::npos, "the best-move text lies inside its line");
        Require(best.find(';') == std::string::npos, "the best-move text stops at its ';'");
    }
    return count;
}

std::string ReadOutput() {
    std::fflush(stdout);
    std::string text;
    char buffer[65536];
    lseek(Output, 0, SEEK_SET);
    for (ssize_t n; (n = read(Output, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The runner's own lines: those that begin with a label and go on with a
// number. A best-move text echoed from the file cannot start a line.
struct Tallies {
    int numbered = 0, correct = 0, mistaken = 0, notJudged = 0;
};

Tallies ReadTallies(const std::string& out) {
    Tallies t;
    std::istringstream lines(out);
    std::string line;
    int a, b;
    while (std::getline(lines, line)) {
        if (std::sscanf(line.c_str(), "Position #%d", &a) == 1) t.numbered++;
        if (std::sscanf(line.c_str(), "Positions not judged %d", &a) == 1) t.notJudged = a;
        if (std::sscanf(line.c_str(), "Total Correct %d  Total Mistaken %d", &a, &b) == 2) {
            t.correct = a;
            t.mistaken = b;
        }
    }
    return t;
}

std::FILE* OpenInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::fopen("/dev/null", "r");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "r");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartFuzzGame();
    Output = memfd_create("stdout", 0);
    Require(Output >= 0, "a memory file for standard output");
    std::fflush(stdout);
    dup2(Output, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartFuzzGame();
    std::fflush(stdout);
    Require(ftruncate(Output, 0) == 0 && lseek(Output, 0, SEEK_SET) == 0, "output reset");

    // 1. The first position of the file, as "-lpf" and "lpf" load it.
    std::FILE* file = OpenInput(data, size);
    Require(file != nullptr, "the input opens as a file");
    LoadPositionFile(file);
    std::fclose(file);
    fuzz::CheckPosition();

    // 2. The whole file as a test suite at a fixed depth of two plies.
    MAXDEPTH = FixedDepth = 2;
    SearchTime = 0;
    TimePerMove = TimeLeft = TimeCheckInterval = 0;
    GameInProgress = PlayAgain = 1;
    file = OpenInput(data, size);
    Require(file != nullptr, "the input opens as a file");
    RunTestSuite(file);
    std::fclose(file);
    fuzz::CheckPosition();
    Require(GameInProgress == 0 && PlayAgain == 0, "a test suite ends the program");

    // 3. Every position line numbered once and counted in the totals.
    const int lines = PositionLines(std::string(reinterpret_cast<const char*>(data), size));
    const Tallies t = ReadTallies(ReadOutput());
    Require(t.numbered == lines, "every position line is numbered once");
    Require(t.correct + t.mistaken + t.notJudged == lines,
            "every position line is judged or reported not judged");
    return 0;
}
