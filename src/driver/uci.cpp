#include "driver/uci.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// State of the UCI session
// ---------------------------------------------------------------------------

int OwnBook = 1;                       // "OwnBook": consult the opening book
std::string PositionRefused;           // why the last "position" was refused; "" when one stands
long long NodeLimit;                   // "go nodes": stop after this many nodes, 0 = none
int StopRequested;                     // "stop" arrived during the search
int QuitRequested;                     // "quit" arrived, or the input ended
std::deque<std::string> PendingLines;  // lines that arrived during a search, in order

void Say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Reads the next line for the session; false at the end of input. A line
// too long to be a command is refused whole with a word to the GUI, and
// reads as an empty line.
bool NextLine(std::string& line) {
    switch (ReadLine(line)) {
        case LineRead::kEnd:
            return false;
        case LineRead::kTooLong:
            Say("info string line longer than " + std::to_string(kMaxLineLength) +
                " characters ignored");
            return true;
        case LineRead::kLine:
            return true;
    }
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A new game: the tables cleared, book misses forgotten, the start position.
void NewGame() {
    StartNewGame();
    PositionRefused.clear();
}

// ---------------------------------------------------------------------------
// "position"
// ---------------------------------------------------------------------------

// Sets up the position of a "position" command (its words after the command
// word). On failure the reason is returned and the board may be anything.
std::string SetUpPosition(const std::vector<std::string>& words) {
    size_t i = 0;
    FenCounters counters;
    if (i < words.size() && words[i] == "startpos") {
        SetUpStartPosition();
        KingSlot = kStartKingSlot;
        WPieceListLen = BPieceListLen = kPieceSlots;
        WCastleKingside = WCastleQueenside = WCanCastle = 1;
        BCastleKingside = BCastleQueenside = BCanCastle = 1;
        CastleFlags = 15;
        SideToMove = kWhite;
        i++;
    } else if (i < words.size() && words[i] == "fen") {
        std::string fen;
        std::vector<std::string> fields;
        for (i++; i < words.size() && words[i] != "moves"; i++) fields.push_back(words[i]);
        for (const std::string& field : fields) fen += field + " ";
        std::string reason = LoadFenChecked(fen.c_str(), counters);
        if (!reason.empty()) return "illegal position: " + reason;
        RebuildPieceLists();
        CastleFlags = CastleMaskFromRights();
    } else {
        return "position needs startpos or fen";
    }
    // The en passant square and the half-move clock carry on into the game.
    StartGameFromFen(counters);
    if (i < words.size() && words[i] == "moves") i++;
    for (; i < words.size(); i++) {
        int from, to;
        char promotion;
        int kind = kNotLegal;
        if (GameLength >= kMaxGameMoves) return "too many moves";
        if (ParseMove(words[i], from, to, promotion))
            kind = LegalMoveKind(SideToMove, from, to, promotion);
        if (kind == kNotLegal) return "illegal move " + words[i];
        PlayEnteredMove(SideToMove, from, to, kind);
        RecordGameMove(SideToMove, from, to);
        SideToMove = 1 - SideToMove;
        LastMoveFrom = from;
        LastMoveTo = to;
        if (GameLength > 15) RebuildPieceLists();
    }
    return "";
}

// A refused position leaves nothing to search until the next one stands:
// neither the position before it (a GUI's next "go" is meant for the new
// one) nor a part of it. The board holds the start position meanwhile.
void PositionCommand(const std::string& line) {
    std::vector<std::string> words = Words(line);
    words.erase(words.begin());
    PositionRefused = SetUpPosition(words);
    if (PositionRefused.empty()) return;
    Say("info string " + PositionRefused);
    SetUpPosition({"startpos"});
}

// ---------------------------------------------------------------------------
// What the search found, as UCI "info" lines
// ---------------------------------------------------------------------------

// The moves of a line that are legal one after the other from the root, each
// with its promotion letter. The line's tail can hold moves left over from an
// earlier line, which a UCI GUI must not be shown. The board is restored;
// the last move-stack row serves as scratch space.
std::string LegalLineText(int side, const SearchLine& line) {
    BoardSnapshot saved;
    saved.Save();
    const int gameLength = GameLength;
    const int scratch = kMaxPly - 1;
    std::string text;
    for (int k = 0; k < line.length; k++) {
        const int from = line.from[k], to = line.to[k], kind = line.kind[k];
        const int n = GenerateMoves(side, CastleMaskFromRights(), scratch);
        bool found = false;
        for (int i = 0; i < n && !found; i++) {
            found = MoveStack.from[scratch][i] == from && MoveStack.to[scratch][i] == to &&
                    MoveStack.kind[scratch][i] == kind;
        }
        if (!found || GameLength >= kGameRecordSize) break;
        SideToMove = side;
        PlayMove(from, to, kind);
        if (SquareAttacked(KingSquare(side), side)) break;
        GameRecord.from[GameLength] = from;
        GameRecord.to[GameLength] = to;
        GameLength++;
        text += ' ' + MoveText(from, to);
        if (char letter = PromotionLetter(kind)) text += letter;
        side ^= 1;
    }
    GameLength = gameLength;
    saved.Restore();
    return text;
}

// An iteration as a UCI "info" line: mate scores as moves to mate, time in
// milliseconds, and the legal part of the line.
void SayIteration(const IterationReport& report) {
    const long long nodes = report.nodes;
    const int elapsed = report.elapsed;
    const int best = report.score;
    std::string score;
    if (best > kMateFound)
        score = "mate " + std::to_string(kMateScore - best + 1);
    else if (best < -kMateFound)
        score = "mate -" + std::to_string(best + kMateScore);
    else
        score = "cp " + std::to_string(best / 10);
    std::printf("info depth %d score %s nodes %lld nps %lld time %d pv%s\n", report.depth,
                score.c_str(), nodes, elapsed > 0 ? nodes * 100 / elapsed : nodes, elapsed * 10,
                LegalLineText(report.side, report.line).c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// "go"
// ---------------------------------------------------------------------------

// The move's text with its promotion letter, read off the board after the
// move: a pawn that reached the last rank became the piece standing there.
std::string UciMoveText(int from, int to, int pieceBefore) {
    std::string text = "abcdefgh"[from & 7] + std::to_string(from / 8 + 1) + "abcdefgh"[to & 7] +
                       std::to_string(to / 8 + 1);
    bool pawn = pieceBefore == WPAWN || pieceBefore == BPAWN;
    if (pawn && (RankOf(to) == 0 || RankOf(to) == 7)) text += PromotionLetter(Board[to]);
    return text;
}

bool HasWord(const std::vector<std::string>& words, const char* name) {
    for (const std::string& w : words)
        if (w == name) return true;
    return false;
}

// The number after a word of "go", or `fallback` when the word is absent.
long long Argument(const std::vector<std::string>& words, const char* name, long long fallback) {
    for (size_t i = 0; i + 1 < words.size(); i++)
        if (words[i] == name) return std::atoll(words[i + 1].c_str());
    return fallback;
}

// Reads one line while a search runs or waits to be stopped: "stop" and
// "quit" end it, "isready" is answered at once, anything else waits its turn
// behind the lines before it. The end of input ends the session.
void TakeLineDuringSearch() {
    std::string line;
    if (!NextLine(line)) {
        QuitRequested = 1;
        return;
    }
    std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    if (words[0] == "stop") {
        StopRequested = 1;
    } else if (words[0] == "quit") {
        QuitRequested = 1;
    } else if (words[0] == "isready") {
        Say("readyok");
    } else if (words[0] != "ponderhit") {
        PendingLines.push_back(line);
    }
}

// Waits for "stop" after a search that ended by itself while the GUI asked
// for an endless one.
void WaitForStop() {
    while (!StopRequested && !QuitRequested) TakeLineDuringSearch();
}

void GoCommand(const std::string& line) {
    std::vector<std::string> words = Words(line);
    const int us = SideToMove;
    const bool white = us == kWhite;

    // 1. The clock settings of the engine from the GUI's limits.
    const long long movetime = Argument(words, "movetime", 0);
    const bool clocked = HasWord(words, white ? "wtime" : "btime");
    const long long ourTime = Argument(words, white ? "wtime" : "btime", 0);
    const long long ourIncrement = Argument(words, white ? "winc" : "binc", 0);
    const long long movesToGo = Argument(words, "movestogo", 0);
    const long long depth = Argument(words, "depth", 0);
    const bool infinite = HasWord(words, "infinite") || HasWord(words, "ponder");
    NodeLimit = Argument(words, "nodes", 0);

    FixedDepth = 0;
    SearchTime = 0;
    MAXDEPTH = depth > 0 ? ClampToInt(depth, 1, kMaxSearchDepth) : kMaxSearchDepth;
    if (HasWord(words, "movetime") && !infinite) {
        TimePerMove = ClampToInt(movetime / 10, 0, kMaxClock);
        TimeLeft = TimePerMove > 0 ? kMaxClock : 0;
    } else if (clocked && !infinite) {
        // An empty or overdrawn clock leaves no budget: the quickest search
        // answers at once.
        TimeLeft = ClampToInt(ourTime / 10, 0, kMaxClock);
        TimeIncrement = ClampToInt(ourIncrement / 10, 0, kMaxClock);
        MovesPerControl = ClampToInt(movesToGo, 0, 60);
        AllocateTime();
    } else {
        // Depth, nodes, infinite or nothing: no time limit.
        TimePerMove = kMaxClock;
        TimeLeft = kMaxClock;
    }
    // The clock is read, and the input looked at, every few thousand nodes.
    long long interval = 150LL * TimePerMove;
    if (interval > 4000) interval = 4000;
    if (NodeLimit > 0 && interval > NodeLimit / 8) interval = NodeLimit / 8;
    TimeCheckInterval = interval < 100 ? 100 : static_cast<int>(interval);

    // 2. Without a position there is nothing to search.
    StopRequested = 0;
    if (!PositionRefused.empty()) {
        Say("info string no position to search: " + PositionRefused);
        if (infinite) WaitForStop();
        Say("bestmove 0000");
        NodeLimit = 0;
        return;
    }

    // 3. Search from the position without changing the game.
    BoardSnapshot before;
    before.Save();
    const int gameLength = GameLength, fifty = FiftyMoveCount;
    BookEnabled = OwnBook;
    StartTime = GetCentiseconds();
    TimeUp = 0;
    TimeCheckNodes = 0;
    NodesSearched = 0;
    LeafNodes = 0;
    GameInProgress = 1;
    Think(us);

    // Without a legal move nothing was played, and "0000" says so.
    std::string best = "0000";
    bool moved = std::memcmp(before.board, Board, sizeof Board) != 0;
    if (moved) best = UciMoveText(LastMoveFrom, LastMoveTo, before.board[LastMoveFrom]);
    before.Restore();
    GameLength = gameLength;
    FiftyMoveCount = fifty;
    GameInProgress = 1;

    // 4. An endless search answers only when stopped.
    if (infinite) WaitForStop();
    std::printf("bestmove %s\n", best.c_str());
    std::fflush(stdout);
    NodeLimit = 0;
}

// ---------------------------------------------------------------------------
// "setoption"
// ---------------------------------------------------------------------------

void SetOptionCommand(const std::string& line) {
    // setoption name <name, may hold blanks> [value <value>]
    size_t name = line.find(" name ");
    if (name == std::string::npos) return;
    size_t value = line.find(" value ", name);
    std::string option =
        line.substr(name + 6, value == std::string::npos ? std::string::npos : value - name - 6);
    std::string argument = value == std::string::npos ? "" : line.substr(value + 7);
    while (!option.empty() && option.back() == ' ') option.pop_back();
    while (!argument.empty() && (argument.back() == ' ' || argument.back() == '\r'))
        argument.pop_back();

    if (option == "OwnBook") {
        OwnBook = argument == "true";
    } else if (option == "BookFile") {
        if (!LoadBookFile(argument)) {
            std::printf("info string cannot read book %s\n", argument.c_str());
            std::fflush(stdout);
        }
    } else if (option == "Clear Hash") {
        ClearHashTables();
    } else {
        std::printf("info string unknown option %s\n", option.c_str());
        std::fflush(stdout);
    }
}

// The identification and the options, ended by "uciok".
void SayHello() {
    Say("id name Velmorant " VELMORANT_VERSION);
    Say("id author the Velmorant developers");
    Say("option name OwnBook type check default true");
    Say("option name BookFile type string default opening.epd");
    Say("option name Clear Hash type button");
    Say("uciok");
}

// Carries out one line; false once the session is over.
bool UciCommand(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "quit") return false;
    if (command == "isready")
        Say("readyok");
    else if (command == "ucinewgame")
        NewGame();
    else if (command == "position")
        PositionCommand(line);
    else if (command == "go")
        GoCommand(line);
    else if (command == "setoption")
        SetOptionCommand(line);
    else if (command == "uci")
        SayHello();
    else if (command == "stop" || command == "ponderhit" || command == "debug" ||
             command == "register")
        return true;
    else {
        std::printf("info string unknown command %s\n", command.c_str());
        std::fflush(stdout);
    }
    return !QuitRequested;
}

}  // namespace

void UciIteration(const IterationReport& report) {
    if (PostMode == 1) SayIteration(report);
}

bool UciSearchInterrupted() {
    if (NodeLimit > 0 && static_cast<long long>(NodesSearched) + LeafNodes >= NodeLimit)
        return true;
    // Every line waiting is taken: the ones the search must act on at once,
    // and the rest queued in order for after it.
    while (!StopRequested && !QuitRequested && InputLineWaiting()) TakeLineDuringSearch();
    return StopRequested || QuitRequested;
}

void RunUci() {
    if (!UciMode) {
        UciMode = 1;
        XboardMode = 1;  // nothing of the console's talk
        NewGame();
        PostMode = 1;
    }
    SayHello();

    std::string line;
    for (;;) {
        if (QuitRequested) break;
        if (!PendingLines.empty()) {
            line = PendingLines.front();
            PendingLines.pop_front();
        } else if (!NextLine(line)) {
            break;
        }
        if (!UciCommand(line)) break;
        // InitGame, run by a new game, switches the thinking lines off.
        PostMode = 1;
    }
    QuitRequested = 1;
    PlayAgain = 0;
    GameInProgress = 0;
}

}  // namespace velmorant
