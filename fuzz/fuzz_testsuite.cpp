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
#include <cstdlib>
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

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

// The number after a label in the output, or 0 when the label is missing.
int NumberAfter(const std::string& text, const std::string& label) {
    size_t at = text.rfind(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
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
    const std::string out = ReadOutput();
    Require(CountOf(out, "Position #") == lines, "every position line is numbered once");
    const int judged = NumberAfter(out, "Total Correct ") + NumberAfter(out, "Total Mistaken ") +
                       NumberAfter(out, "Positions not judged ");
    Require(judged == lines, "every position line is judged or reported not judged");
    return 0;
}
