#include "driver/testsuite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/setup.h"
#include "driver/display.h"
#include "driver/settings.h"
#include "search/search.h"
#include "search/think.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// Reading lines
// ---------------------------------------------------------------------------

// Reads one line without its end-of-line characters (a carriage return
// before the newline is dropped too). A line longer than kPositionLineLength
// is read to its end but only its start is kept, and `tooLong` says so, so a
// line of any length takes bounded memory. False at the end of the file when
// nothing was read.
bool ReadLine(std::FILE* file, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c = std::fgetc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
        if (line.size() <= kPositionLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    if (!tooLong && !line.empty() && line.back() == '\r') line.pop_back();
    tooLong = tooLong || line.size() > kPositionLineLength;
    return true;
}

// Why a line too long to be a position is refused.
std::string TooLongReason() {
    return "the line is longer than " + std::to_string(kPositionLineLength) + " characters";
}

constexpr const char* kNotRegular = ": not a regular file";

// Says that a named file cannot be opened, and why when there is more to say
// than that; opens nothing.
std::FILE* RefuseFile(const char* name, const char* why) {
    std::printf("ERROR: opening file %s%s\n", name, why);
    return nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsBlankLine(const std::string& line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// Sets up the placement, side and castling field of a line; prints the side
// it read and who may castle. Returns the reason when the position cannot be
// played, leaving the game's position untouched.
std::string SetUpPositionLine(const std::string& line) {
    std::string reason = LoadFenChecked(line.c_str());
    if (!reason.empty()) return reason;
    std::printf(" color %c\n", SideToMove == kBlack ? 'b' : 'w');
    if (WCanCastle) std::printf("White can castle\n");
    if (BCanCastle) std::printf("Black can castle\n");
    return "";
}

// Index just past the first three blank-separated fields of a line
// (placement, side to move, castling), where the operations may begin.
size_t SkipPositionFields(const std::string& line) {
    size_t at = 0;
    for (int field = 0; field < 3; field++) {
        while (at < line.size() && IsBlank(line[at])) at++;
        while (at < line.size() && !IsBlank(line[at])) at++;
    }
    return at;
}

// Searches the position for the side to move and plays the move found.
// With a time or a fixed depth set the search keeps to it. With neither, the
// game clock is not running yet: with no time on it the search makes the
// single three-ply search of a nearly spent clock, and is given the budget
// to finish it, reading the clock seldom (with no budget it would fall back
// to two plies). Returns the score.
int ThinkAboutSuitePosition() {
    if (SearchTime == 0 && FixedDepth == 0) {
        TimeLeft = 0;
        TimePerMove = kMaxClock;
        TimeCheckInterval = 1000000;
    }
    return Think(SideToMove);
}

// Piece letters of the short move text by piece code; pawns have none.
constexpr const char* kMoveLetters[12] = {"", "N", "B", "R", "Q", "K", "", "N", "B", "R", "Q", "K"};

}  // namespace

// ---------------------------------------------------------------------------
// Position files
// ---------------------------------------------------------------------------

std::FILE* OpenPositionFile(const char* name) {
    // 1. Look before opening: only a regular file is opened at all.
    struct stat info;
    if (stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return RefuseFile(name, kNotRegular);

    // 2. Open without waiting and look again: the name may have changed
    //    hands in between.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return RefuseFile(name, "");
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return RefuseFile(name, kNotRegular);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        return RefuseFile(name, "");
    }
    return file;
}

bool LoadPositionFile(std::FILE* file) {
    // 1. The first line that holds anything is the position; one too long to
    //    be a position is refused.
    std::string line;
    bool found = false, tooLong = false;
    while (!found && ReadLine(file, line, tooLong)) found = tooLong || !IsBlankLine(line);
    if (!found) {
        std::printf("Error (empty position file): there is no position to load\n");
        return false;
    }

    // 2. Set it up, or say why not and keep the game's position.
    std::string reason = tooLong ? TooLongReason() : SetUpPositionLine(line);
    if (!reason.empty()) std::printf("Error (illegal position): %s\n", reason.c_str());
    return reason.empty();
}

// ---------------------------------------------------------------------------
// Test suites
// ---------------------------------------------------------------------------

std::string BestMoveText(const std::string& line) {
    // 1. Find the operation "bm" after the position fields, as a word of its
    //    own and outside quoted strings (an "id" may contain anything).
    bool quoted = false;
    size_t start = std::string::npos;
    for (size_t at = SkipPositionFields(line); at + 1 < line.size(); at++) {
        if (line[at] == '"') quoted = !quoted;
        if (quoted || line[at] != 'b' || line[at + 1] != 'm') continue;
        bool wordStart = at == 0 || IsBlank(line[at - 1]) || line[at - 1] == ';';
        bool wordEnd = at + 2 == line.size() || IsBlank(line[at + 2]);
        if (wordStart && wordEnd) {
            start = at + 2;
            break;
        }
    }
    if (start == std::string::npos) return "";

    // 2. Its moves run to the ";" that closes it, or to the end of the line.
    size_t end = line.find(';', start);
    if (end == std::string::npos) end = line.size();
    while (start < end && IsBlank(line[start])) start++;
    while (end > start && IsBlank(line[end - 1])) end--;
    return line.substr(start, end - start);
}

bool MatchesBestMove(const std::string& moveText, const std::string& bestMoves) {
    return !moveText.empty() && bestMoves.find(moveText) != std::string::npos;
}

void RunTestSuite(std::FILE* file) {
    int correct = 0, mistaken = 0, notJudged = 0, number = 0;
    std::string line;
    bool tooLong;
    while (ReadLine(file, line, tooLong)) {
        // 1. Blank lines hold no position and get no number.
        if (!tooLong && IsBlankLine(line)) continue;
        std::printf("Position #%d\n", ++number);

        // 2. Set up the position; a line too long to be one, or one that
        //    cannot be played, is skipped.
        std::string reason = tooLong ? TooLongReason() : SetUpPositionLine(line);
        if (!reason.empty()) {
            std::printf("Error (illegal position): %s\n", reason.c_str());
            notJudged++;
            std::fflush(stdout);
            continue;
        }

        // 3. Without a best move there is nothing to judge.
        std::string best = BestMoveText(line);
        if (best.empty()) {
            std::printf("No best move (bm) on this line: not judged\n");
            notJudged++;
            std::fflush(stdout);
            continue;
        }

        // 4. Search it as the game would, thinking lines on. Each position
        //    starts a fresh fifty-move count.
        PrintBoard();
        PostMode = 1;
        RebuildPieceLists();
        std::printf("ST = %d\n", SearchTime);
        FiftyMoveCount = 0;
        int lastTo = LastMoveTo;
        LastMoveTo = -1;
        int score = ThinkAboutSuitePosition();
        std::printf("Game Score %d\n", score);
        std::printf("Best Move %s\n", best.c_str());

        // 5. Judge the move played; a side with no move at all fails.
        std::string mine = MoveToText();
        if (mine.empty()) LastMoveTo = lastTo;
        std::printf("mymove %s is ", mine.empty() ? "(none)" : mine.c_str());
        if (MatchesBestMove(mine, best)) {
            std::printf("Correct\n");
            correct++;
        } else {
            std::printf("mistaken\n");
            mistaken++;
        }
        std::fflush(stdout);
    }

    // 6. The suite ends the program.
    PlayAgain = 0;
    GameInProgress = 0;
    if (notJudged) std::printf("Positions not judged %d\n", notJudged);
    std::printf("Total Correct %d  Total Mistaken %d\n", correct, mistaken);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Move text
// ---------------------------------------------------------------------------

std::string ShortMoveText(int piece, int square, bool captured) {
    if (square < 0 || square > 63) return "";
    std::string text = piece >= 0 && piece < 12 ? kMoveLetters[piece] : "";
    if (captured) text += 'x';
    text += static_cast<char>('a' + FileOf(square));
    text += static_cast<char>('1' + RankOf(square));
    return text;
}

std::string MoveToText() {
    if (LastMoveTo < 0 || LastMoveTo > 63) return "";
    return ShortMoveText(Board[LastMoveTo], LastMoveTo, LastMoveCaptured == 1);
}

}  // namespace velmorant
