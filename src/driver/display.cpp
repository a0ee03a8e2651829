/*
 * Writes the global board, the piece-square tables and perft counts as plain text. Console and log
 * pictures come from the same two writers, which differ only in the stream they are handed, so
 * both always show the same layout. The log variants do nothing while DepthLog is null.
 */
#include "driver/display.h"

#include <cinttypes>

#include "board/board.h"
#include "board/notation.h"
#include "driver/settings.h"
#include "eval/eval.h"
#include "search/perft.h"

namespace velmorant {

namespace {

// Two characters per square, by piece code.
constexpr const char* kPieceText[13] = {" P", " N", " B", " R", " Q", " K", " p",
                                        " n", " b", " r", " q", " k", " -"};

// Covers squares first up to but not including end, so a full rank is first to first + 8.
void WriteRow(std::FILE* out, int first, int end) {
    for (int sq = first; sq < end; sq++) {
        int code = Board[sq];
        // A code outside the table is skipped rather than used as an index; its square prints
        // nothing and the row comes out shorter.
        if (code >= 0 && code <= EMPTY) std::fputs(kPieceText[code], out);
    }
    std::fputs("\n", out);
}

// The last move as numbers and as text, then the board from the eighth rank
// down, White at the bottom.
void WriteBoard(std::FILE* out) {
    std::fprintf(out, "From: %d   To: %d\n", LastMoveFrom, LastMoveTo);
    std::fprintf(out, "%s\n", MoveText(LastMoveFrom, LastMoveTo).c_str());
    for (int first = 56; first >= 0; first -= 8) WriteRow(out, first, first + 8);
}

}  // namespace

void PrintRow(int first, int end) {
    WriteRow(stdout, first, end);
}

void LogRow(int first, int end) {
    if (DepthLog) WriteRow(DepthLog, first, end);
}

void PrintBoard() {
    WriteBoard(stdout);
}

void LogBoard() {
    if (DepthLog) WriteBoard(DepthLog);
}

void DumpPieceSquare() {
    static constexpr const char* kHeaders[6] = {" PAWN MOVES \n",   " KNIGHT MOVES \n",
                                                " BISHOP MOVES \n", " ROOK MOVES \n",
                                                " QUEEN MOVES \n",  " KING MOVES \n"};
    for (int code = 0; code < 12; code++) {
        // Both colours share the six headings: code 3 and code 9 each print under ROOK MOVES, the
        // first six tables being White's.
        std::fputs(kHeaders[code % 6], stdout);
        for (int first = 56; first >= 0; first -= 8) {
            for (int sq = first; sq < first + 8; sq++)
                std::printf("%3d ", PieceSquareTable[code][sq]);
            std::printf("\n");
        }
        std::printf(" -------- \n");
    }
}

std::uint64_t PrintPerftDivide(int depth, std::FILE* out) {
    const PerftDivision division = PerftDivide(depth);
    for (const PerftDivision::RootMove& move : division.moves) {
        std::string text = MoveText(move.from, move.to);
        if (char letter = PromotionLetter(move.kind)) text += letter;
        std::fprintf(out, "%s: %" PRIu64 "\n", text.c_str(), move.leaves);
    }
    const int elapsed = division.elapsed;
    // Elapsed time is in centiseconds, hence the factor 100; a run too short to measure counts as
    // 1, so 400 nodes in 0 give 40000.
    const std::uint64_t perSecond =
        division.total * 100 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    std::fprintf(out, "Nodes searched: %" PRIu64 "\n", division.total);
    std::fprintf(out, "Time: %d.%02d s, %" PRIu64 " nodes per second\n", elapsed / 100,
                 elapsed % 100, perSecond);
    std::fflush(out);
    return division.total;
}

}  // namespace velmorant
