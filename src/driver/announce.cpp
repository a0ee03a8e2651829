#include "driver/announce.h"

#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/game.h"
#include "driver/move_entry.h"
#include "driver/settings.h"
#include "search/limits.h"
#include "search/search.h"

namespace velmorant {

namespace {

// The playable line of the last iteration announced, and the keys of the
// position it starts from ([0]) and of the one its first move leads to
// ([1]); hints and pondering read them.
SearchLine LastLine;
std::uint64_t LastLineKeys[2][2];

void CurrentKeys(int side, std::uint64_t keys[2]) {
    PositionHash(side, CastleMaskFromRights(), keys[0], keys[1]);
}

// Remembers a playable line searched from the current position.
void RememberLine(const SearchLine& line, int side) {
    LastLine = line;
    CurrentKeys(side, LastLineKeys[0]);
    LastLineKeys[1][0] = LastLineKeys[1][1] = 0;
    if (line.length == 0) return;
    BoardSnapshot saved;
    saved.Save();
    const int savedVictim = LastMoveVictim;
    SideToMove = side;
    PlayMove(line.from[0], line.to[0], line.kind[0]);
    CurrentKeys(1 - side, LastLineKeys[1]);
    LastMoveVictim = savedVictim;
    saved.Restore();
}

}  // namespace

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

int XboardScore(int score) {
    // A mate found at ply p scores kMateScore - p / 2 for the side that mates:
    // the mating side's moves are p / 2 + 1, the mated side's p / 2.
    if (score > kMateFound) return 100000 + (kMateScore - score) + 1;
    if (score < -kMateFound) return -100000 - (kMateScore + score);
    return score / 10;
}

std::string MoveWithPromotion(int from, int to, int kind) {
    std::string text = MoveText(from, to);
    if (char letter = PromotionLetter(kind)) text += letter;
    return text;
}

std::string XboardThinkingLine(const IterationReport& report) {
    std::string text = std::to_string(report.depth) + ' ' +
                       std::to_string(XboardScore(report.score)) + ' ' +
                       std::to_string(report.elapsed) + ' ' + std::to_string(report.nodes);
    for (int k = 0; k < report.line.length; k++)
        text +=
            ' ' + MoveWithPromotion(report.line.from[k], report.line.to[k], report.line.kind[k]);
    return text + '\n';
}

void AnnounceIteration(const IterationReport& report) {
    // 1. Only moves that can be played in turn from the searched position.
    IterationReport shown = report;
    shown.line = PlayableLine(report.line, report.side);
    RememberLine(shown.line, report.side);

    // 2. The line, in the form the listener reads.
    if (PostMode != 1) return;
    std::string text = XboardVersion2() ? XboardThinkingLine(shown) : ThinkingLine(shown);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string MateResult(int winner) {
    if (XboardVersion2()) return winner == kWhite ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
    return winner == kWhite ? "White mates!\n" : "Black mates!\n";
}

bool ExpectedMove(int& from, int& to, int& kind) {
    std::uint64_t keys[2];
    CurrentKeys(SideToMove, keys);
    for (int k = 0; k < 2 && k < LastLine.length; k++) {
        if (keys[0] != LastLineKeys[k][0] || keys[1] != LastLineKeys[k][1]) continue;
        from = LastLine.from[k];
        to = LastLine.to[k];
        kind = LastLine.kind[k];
        return true;
    }
    return false;
}

void AnnounceMove(const MoveReport& report) {
    // 1. The move's line to xboard: "move e7e8q" for a GUI of version 2,
    // "\n12. ... e7e8q" otherwise.
    auto moveLine = [&report]() {
        std::string move = MoveWithPromotion(report.from, report.to, report.kind);
        NoteMoveSent(GetCentiseconds());
        if (XboardVersion2())
            std::printf("move %s\n", move.c_str());
        else
            std::printf("\n%d. ... %s\n", report.moveNumber, move.c_str());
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
        std::printf("%s", MateResult(1 - report.side).c_str());
    } else if (report.outcome == MoveOutcome::kStalemated) {
        std::printf(XboardVersion2() ? "1/2-1/2 {Stalemate}\n" : "Drawn Game!\n");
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
