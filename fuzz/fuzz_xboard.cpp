// The stream of an xboard GUI of version 2, run through the program's own
// game cycles and turns, with each line arriving at a point of the searches
// the input chooses (see scheduled_input.h): "?", ".", "ping", moves, "undo"
// and everything else meet an engine move, an analysis or a search on the
// opponent's time in any state.
//
// Every input starts with "xboard", "protover 2", "easy" and "exit", as a
// GUI opens a game, and the option that chooses the search core: the
// classical one, or the strong one in fuzz_xboard_strong. No book is loaded: the engine keeps no keys for a book
// move, and the record's keys are checked below. Searches are kept to
// kSearchDepthCap plies at the start of each turn; "sd" within a turn (as
// before "analyze") may ask for more, and small "st" or "time" values bring
// the clock checks closer. Any search ends at its first clock check past
// kNodeCap nodes, as if its time had run out. Once the input is out, the
// engine hears a last "ping", then "quit".
//
// After every turn: the engine's move legal, the keys stored for an entered
// move those of a fresh PositionHash, board and lists in step. After every
// input:
//   - each "pong" answers a "ping", in the order of the pings, none twice;
//     when nothing in the input can swallow a ping or end the stream early,
//     every ping is answered, the last one included;
//   - the game the engine holds is the game of its record: going back move
//     by move with "undo", each recorded move is a legal move that leads
//     from the position before it to the position after it, whose stored
//     keys are those of that position (with either side to move: the
//     engine keys its own moves with the side that moved);
//   - every move of the final position played alike by search and game.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/tokens.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "scheduled_input.h"
#include "search/search.h"
#include "search/tt.h"

using namespace velmorant;
using velmorant::fuzz::Require;
using velmorant::fuzz::Words;

namespace {

constexpr const char* kEndMarker = "#fuzz-end-of-input#";
constexpr int kSearchDepthCap = 4;
constexpr int kNodeCap = 20000;
constexpr long long kLastPing = 1000000007;  // beyond the pings checked one by one
constexpr int kMaxMemory = 32;               // MB; inputs asking more are passed over
constexpr int kUndoChecks = 12;              // moves gone back over after an input
constexpr int kReplayRow = 2;

// Words that read the next word of the input as their argument, whatever it
// is: a ping after them may be swallowed.
constexpr const char* kSwallowers[] = {"name",  "accepted", "rejected", "ics",
                                       "cores", "variant",  "nps",      "lpf"};

bool IsNumber(const std::string& word, int maxDigits) {
    if (word.empty() || static_cast<int>(word.size()) > maxDigits) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// Inputs that would only measure patience or the machine's memory, or read
// files and devices.
bool WorthRunning(const std::string& input) {
    for (const char* word : {"fuzz-end", "bench", "perft", "/dev", "/proc", "/sys", "lpf"})
        if (input.find(word) != std::string::npos) return false;
    // "memory" reads the number that follows, on its line or a later one.
    const std::vector<std::string> words = Words(input);
    for (size_t i = 0; i + 1 < words.size(); i++) {
        if (words[i] != "memory") continue;
        const std::string& size = words[i + 1];
        long long megabytes = 0;
        for (size_t k = size[0] == '+' || size[0] == '-'; k < size.size(); k++) {
            if (size[k] < '0' || size[k] > '9') break;
            megabytes = megabytes * 10 + (size[k] - '0');
            if (megabytes > kMaxMemory) return false;
        }
    }
    return true;
}

#ifdef VELMORANT_FUZZ_STRONG
constexpr const char* kChooseCore = "option Search=Strong";
#else
constexpr const char* kChooseCore = "option Search=Classical";
#endif

// A search past its node cap ends at this clock check, as out of time.
void CapSearch() {
    if (static_cast<long long>(NodesSearched) + LeafNodes <= kNodeCap) return;
    TimePerMove = -1;
    if (SearchCore == Core::kStrong) StrongSearch().Stop();
}

bool PingSent;
std::string EndOfStream() {
    if (!PingSent) {
        PingSent = true;
        return "ping " + std::to_string(kLastPing);
    }
    return "quit";
}

// A game cycle's start, as the program does it with the switches "xboard"
// and "-sd 4".
void StartCycle() {
    StartGameCycle();
    XboardMode = 1;
    MAXDEPTH = kSearchDepthCap;
    SetUpClocks();
    MarkGameStart();
}

// ---------------------------------------------------------------------------
// The pings
// ---------------------------------------------------------------------------

void CheckPongs(const std::vector<std::string>& released, const std::string& output) {
    std::vector<long long> pongs;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::vector<std::string> words = Words(output.substr(start, end - start));
        start = end + 1;
        if (words.size() == 2 && words[0] == "pong") pongs.push_back(std::atoll(words[1].c_str()));
    }

    // The pings sent, and whether each stands alone on its line, where
    // nothing can swallow it.
    std::vector<long long> pings;
    int pingWords = 0;
    bool clean = true;
    for (const std::string& line : released) {
        // A carriage return splits a word read from the input between
        // searches but is dropped from a line taken during one: a line read
        // two ways is not counted on.
        std::string joined = line;
        std::erase(joined, '\r');
        const std::vector<std::string> words = Words(line);
        if (Words(joined) != words) clean = false;
        for (size_t i = 0; i < words.size(); i++) {
            // A number read from the front of a word leaves the rest of it
            // to be read as a word of its own ("memory 2quit").
            const std::string word = words[i].substr(
                std::min(words[i].find_first_not_of("+-0123456789.:"), words[i].size()));
            if (word == "quit") clean = false;
            for (const char* swallower : kSwallowers)
                if (word == swallower) clean = false;
            if (word != "ping") continue;
            if (word != words[i]) clean = false;
            pingWords++;
            if (i == 0 && words.size() == 2 && IsNumber(words[1], 10))
                pings.push_back(std::atoll(words[1].c_str()));
            else
                clean = false;
        }
    }
    Require(static_cast<int>(pongs.size()) <= pingWords, "no pong without its ping");
    if (!clean) return;
    Require(pongs == pings, "every ping answered once, in order");
    Require(!pongs.empty() && pongs.back() == kLastPing, "the last ping answered last");
}

// ---------------------------------------------------------------------------
// The game against its record
// ---------------------------------------------------------------------------

// Whether a move from `from` to `to` is legal for the side to move and,
// played, leaves the board of `after`.
bool LeadsTo(int from, int to, const BoardSnapshot& after) {
    const int side = SideToMove;
    const int count = GenerateMoves(side, CastleMaskFromRights(), kReplayRow);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[kReplayRow][i] != from || MoveStack.to[kReplayRow][i] != to) continue;
        const int kind = MoveStack.kind[kReplayRow][i];
        const int piece = Board[from];
        if ((piece == WKING || piece == BKING) && (to - from == 2 || from - to == 2) &&
            (InCheck(side) || SquareAttacked((from + to) / 2, side)))
            continue;
        BoardSnapshot before;
        before.Save();
        PlayMove(from, to, kind);
        const bool leads = !InCheck(side) && std::memcmp(Board, after.board, sizeof Board) == 0;
        before.Restore();
        if (leads) return true;
    }
    return false;
}

// The keys stored for the position after a move: an entered move stores
// them with the side to move, the engine's own move with the side that
// moved; the second key carries the same side code either way.
bool KeysOfPosition(int entry) {
    std::uint64_t toMove1, toMove2, moved1, moved2;
    PositionHash(SideToMove, CastleFlags, toMove1, toMove2);
    PositionHash(1 - SideToMove, CastleFlags, moved1, moved2);
    return (HashHistory[0][entry] == toMove1 || HashHistory[0][entry] == moved1) &&
           HashHistory[1][entry] == toMove2;
}

// Goes back over the last moves of the game with the engine's own "undo".
void CheckGameRecord(bool sidesNamed) {
    for (int step = 0; step < kUndoChecks; step++) {
        BoardSnapshot after;
        after.Save();
        const int length = GameLength;
        if (length <= 0) return;
        const int from = GameRecord.from[length - 1], to = GameRecord.to[length - 1];
        const bool keyed = KeysOfPosition(length);
        if (TakeBackMoves(1) == 0) return;
        fuzz::CheckPosition();
        Require(GameLength == length - 1, "undo takes back one move of the record");
        // "white" and "black" hand the move to a side of their choosing; the
        // record then holds what the game made of it.
        if (sidesNamed) continue;
        Require(keyed, "the keys stored for a position are its own");
        Require(LeadsTo(from, to, after), "each recorded move leads from one position to the next");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartFuzzGame();
    fuzz::OpenStreams();
    fuzz::EachLook = CapSearch;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!WorthRunning(input)) return -1;
    std::vector<fuzz::ScheduledLine> lines = fuzz::ScheduleLines(input);
    lines.insert(lines.begin(),
                 {{"xboard", 0}, {"protover 2", 0}, {"easy", 0}, {"exit", 0}, {kChooseCore, 0}});

    // 1. Game cycles until "quit", checking every turn, from small tables.
    ResizeHashTable(1);
    ResizeStrongTable(1);
    PingSent = false;
    fuzz::TakeOutput();
    fuzz::StartSchedule(lines, EndOfStream);
    bool quit = false;
    while (!quit) {
        StartCycle();
        while (GameInProgress) {
            fuzz::CheckedTurn(kSearchDepthCap);
            fuzz::CheckPosition();
        }
        quit = PlayAgain == 0;
    }
    fuzz::StopSchedule();

    // 2. Whatever the game left unread.
    fuzz::WriteInput(std::string(kEndMarker) + "\n");
    std::string token;
    while (ReadToken(token) && token != kEndMarker) {
    }
    Require(token == kEndMarker, "the input is read to its end marker");
    const std::string output = fuzz::TakeOutput();
    if (std::getenv("VELMORANT_FUZZ_TRACE")) {
        for (const std::string& line : fuzz::ReleasedLines())
            std::fprintf(stderr, "> %.200s\n", line.c_str());
        std::fprintf(stderr, "%s", output.c_str());
    }

    // 3. The answers to the pings, the position and the game.
    CheckPongs(fuzz::ReleasedLines(), output);
    if (!InCheck(1 - SideToMove)) fuzz::CheckMovesOfPosition();
    bool sidesNamed = false;
    for (const std::string& word : Words(input))
        sidesNamed = sidesNamed || word == "white" || word == "black";
    CheckGameRecord(sidesNamed);
    return 0;
}
