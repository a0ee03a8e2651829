#include "driver/announce.h"

#include <cstdio>

#include "board/board.h"
#include "board/notation.h"
#include "driver/settings.h"
#include "search/search.h"

namespace velmorant {

std::string PVText(const SearchLine& line) {
    // The first move with its promotion letter, the rest squares only.
    std::string text = "   ";
    for (int k = 0; k < line.length; k++) {
        text += MoveText(line.from[k] & 63, line.to[k] & 63);
        if (k == 0) {
            if (char letter = PromotionLetter(line.kind[0])) text += letter;
        }
        text += ';';
    }
    return text + '\n';
}

std::string PVText() {
    return PVText(RootLine());
}

std::string ThinkingLine(const IterationReport& report) {
    return std::to_string(report.depth) + ' ' + std::to_string(report.score / 10) + ' ' +
           std::to_string(report.lastClockRead) + ' ' + std::to_string(report.nodes) + ' ' +
           PVText(report.line) + '\n';
}

void AnnounceIteration(const IterationReport& report) {
    if (PostMode != 1) return;
    std::fputs(ThinkingLine(report).c_str(), stdout);
    std::fflush(stdout);
}

void AnnounceMove(const MoveReport& report) {
    // 1. The move's line to xboard: "\n12. ... e7e8q".
    auto moveLine = [&report]() {
        std::string letter;
        if (char c = PromotionLetter(report.kind)) letter = c;
        std::printf("\n%d. ... %s%s\n", report.moveNumber, MoveText(report.from, report.to).c_str(),
                    letter.c_str());
    };
    if (report.outcome == MoveOutcome::kBook) {
        if (XboardMode) moveLine();
        std::fflush(stdout);
        return;
    }

    // 2. At the console, the root index the search settled on.
    if (!XboardMode) std::printf("besti = %d\n", report.bestIndex);

    // 3. No move to play: the game is over.
    if (report.outcome == MoveOutcome::kMated) {
        std::printf(report.side == kWhite ? "Black mates!\n" : "White mates!\n");
    } else if (report.outcome == MoveOutcome::kStalemated) {
        std::printf("Drawn Game!\n");
    } else {
        // 4. The move, and the fifty-move draw it completes.
        if (!XboardMode)
            std::printf("Branch Factor = %d\n", report.rootMoves);
        else
            moveLine();
        if (report.fiftyMoveDraw) std::printf("1/2-1/2 {Draw by 50 Move Rule}\n");
    }
    std::fflush(stdout);
}

}  // namespace velmorant
