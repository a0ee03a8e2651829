// Builds the opening book from a list of opening lines.
//
//   bookgen [-depth N] [-check] LINES BOOK
//
// Plays every line of LINES from the starting position with the engine's own
// move generator (an illegal move stops the tool), values every position
// reached with a fixed-depth search from the side to move's view, and writes
// one book line per position to BOOK. The book is then read back with the
// engine's loader, and every move of every line must lead the probe to its
// position. With -check the lines are only played and nothing is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "book/book.h"
#include "book/opening_lines.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "eval/pawnhash.h"
#include "search/think.h"
#include "search/tt.h"

using namespace velmorant;

namespace {

constexpr int kDefaultDepth = 6;  // plies of the valuing search
constexpr int kShortestLine = 6;  // half-moves a line must hold
constexpr int kLongestLine = 16;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bookgen: %s\n", message.c_str());
    std::exit(1);
}

// Sets up a position by playing its moves from the start, as a game would
// have reached it (castling rights and en passant from the record).
void ReachPosition(const std::vector<std::string>& moves) {
    StartOpeningLine();
    for (const std::string& move : moves) {
        int i = FindRootMove(move);
        if (i < 0 || !PlayRootMove(i)) Fail("cannot replay " + move);
    }
}

// The value of the position on the board: the score of a fixed-depth search
// from the side to move's view, with empty hash tables so that every
// position is valued the same way whatever was searched before it.
int ValuePosition(int depth) {
    ClearHashTables();
    ClearPawnHash();
    MAXDEPTH = FixedDepth = depth;
    BookEnabled = 0;
    PostMode = 0;
    XboardMode = 0;
    TimeUp = 0;
    GameInProgress = 1;
    return Think(SideToMove);
}

// Every line must hold between kShortestLine and kLongestLine half-moves.
void CheckLineLengths(const std::string& text) {
    for (const OpeningLine& line : ParseOpeningLines(text)) {
        int n = static_cast<int>(line.moves.size());
        if (n < kShortestLine || n > kLongestLine)
            Fail("line " + std::to_string(line.lineNumber) + " holds " + std::to_string(n) +
                 " half-moves, not " + std::to_string(kShortestLine) + " to " +
                 std::to_string(kLongestLine));
    }
}

// Reads the book back and follows every line through the probe: after each
// move the probe must find the position that move leads to.
void CheckBook(const std::string& bookPath, const std::string& text, size_t positions) {
    if (!LoadBookFile(bookPath)) Fail("cannot read back " + bookPath);
    if (BookSkippedLines != 0) Fail(bookPath + " has malformed lines");
    if (BookCount != static_cast<int>(positions))
        Fail(bookPath + " holds " + std::to_string(BookCount) + " lines, not " +
             std::to_string(positions));
    for (const OpeningLine& line : ParseOpeningLines(text)) {
        StartOpeningLine();
        for (const std::string& move : line.moves) {
            int i = FindRootMove(move);  // also sets CastleFlags from the rights
            if (BookLineAfterRootMove(SideToMove, i) < 0)
                Fail("line " + std::to_string(line.lineNumber) + ": the probe cannot find the " +
                     "position after " + move);
            PlayRootMove(i);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // 1. Arguments.
    int depth = kDefaultDepth;
    bool checkOnly = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "-depth") && i + 1 < argc) {
            depth = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "-check")) {
            checkOnly = true;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != (checkOnly ? 1u : 2u) || depth < 1 || depth > 20) {
        std::fprintf(stderr, "usage: bookgen [-depth N] [-check] LINES [BOOK]\n");
        return 2;
    }

    // 2. The engine's tables, as at start-up.
    InitHashCodes();
    StartNewGame();

    // 3. Play the lines.
    std::ifstream in(files[0]);
    if (!in) Fail("cannot read " + files[0]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    CheckLineLengths(text);
    std::vector<OpeningPosition> positions;
    std::string error = CollectOpeningPositions(text, positions);
    if (!error.empty()) Fail(error);
    std::fprintf(stderr, "bookgen: %zu lines, %zu positions\n", ParseOpeningLines(text).size(),
                 positions.size());
    if (checkOnly) return 0;

    // 4. Value every position. The search talks on standard output, which
    // the tool does not use.
    if (!std::freopen("/dev/null", "w", stdout)) Fail("cannot silence standard output");
    std::vector<int> values;
    for (size_t k = 0; k < positions.size(); k++) {
        ReachPosition(positions[k].moves);
        values.push_back(ValuePosition(depth));
        if ((k + 1) % 100 == 0) std::fprintf(stderr, "bookgen: %zu valued\n", k + 1);
    }

    // 5. Write the book: the position, the depth searched and the value.
    std::FILE* out = std::fopen(files[1].c_str(), "w");
    if (!out) Fail("cannot write " + files[1]);
    for (size_t k = 0; k < positions.size(); k++)
        std::fprintf(out, "%s acd %d; ce %d;\n", positions[k].fen.c_str(), depth, values[k]);
    if (std::fclose(out) != 0) Fail("cannot write " + files[1]);

    // 6. Read it back through the engine's own loader and probe.
    CheckBook(files[1], text, positions.size());
    std::fprintf(stderr, "bookgen: wrote %s\n", files[1].c_str());
    return 0;
}
