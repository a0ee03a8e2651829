#include "driver/uci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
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
#include "driver/benchmark.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/tokens.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// State of the UCI session
// ---------------------------------------------------------------------------

constexpr int kDefaultMoveOverhead = 10;      // ms
constexpr int kMaxMoveOverhead = 5000;        // ms
constexpr long long kCurrMoveAfterMs = 1000;  // root moves are shown once a search runs this long

int OwnBook = 1;                          // "OwnBook": consult the opening book
int MoveOverhead = kDefaultMoveOverhead;  // "Move Overhead": ms kept back from each budget
int HashMegabytes = kTTDefaultMegabytes;  // "Hash": the table's size as last set
std::string PositionRefused;              // why the last "position" was refused; "" when one stands
// The last "position" that stood, set up again after "bench".
std::string PositionLine = "position startpos";
long long NodeLimit;                   // "go nodes": stop after this many nodes, 0 = none
int StopRequested;                     // "stop" arrived during the search
int QuitRequested;                     // "quit" arrived, or the input ended
int Pondering;                         // a "go ponder" search waits for "ponderhit"
int PonderBudget;                      // cs the "go ponder" gets from its "ponderhit"
long long GoStartMs;                   // the millisecond clock when "go" arrived
std::deque<std::string> PendingLines;  // lines that arrived during a search, in order

// What the GUI was last told of the search in progress, and what the
// search chose: the final "info" line and "bestmove" are built from them.
struct SearchNews {
    int depth = 0;         // depth of the last "info" line, 0 before the first
    long long nodes = -1;  // its node count
    std::string line;      // its moves, each after a blank
    MoveReport move{};     // the move Think chose
    bool moved = false;    // Think chose one
};
SearchNews News;

void Say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Milliseconds on a monotonic clock; only differences are used.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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

std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The commands of the protocol. A line's command is its first word that is
// one of them: unknown words before it are passed over.
constexpr const char* kCommands[] = {"uci",      "debug",      "isready",  "setoption",
                                     "register", "ucinewgame", "position", "go",
                                     "stop",     "ponderhit",  "quit",     "bench"};

// The line from its command on, and the command; "" when it has none.
std::string CommandOf(const std::string& line, std::vector<std::string>& words) {
    words = Words(line);
    for (size_t i = 0; i < words.size(); i++) {
        for (const char* command : kCommands) {
            if (words[i] != command) continue;
            words.erase(words.begin(), words.begin() + static_cast<long>(i));
            return words[0];
        }
    }
    return "";
}

// A new game: the tables cleared, book misses forgotten, the start position.
void NewGame() {
    StartNewGame();
    ClearStrongCore();
    PositionRefused.clear();
    PositionLine = "position startpos";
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
void PositionCommand(const std::vector<std::string>& words) {
    PositionRefused = SetUpPosition({words.begin() + 1, words.end()});
    if (PositionRefused.empty()) {
        PositionLine.clear();
        for (const std::string& word : words)
            PositionLine += (PositionLine.empty() ? "" : " ") + word;
        return;
    }
    Say("info string " + PositionRefused);
    SetUpPosition({"startpos"});
}

// ---------------------------------------------------------------------------
// What the search found, as UCI "info" lines
// ---------------------------------------------------------------------------

// A move as UCI writes it: the squares and the promotion letter.
std::string UciMoveText(int from, int to, int kind) {
    std::string text = MoveText(from, to);
    if (char letter = PromotionLetter(kind)) text += letter;
    return text;
}

// The moves of a line that are legal one after the other from the root, each
// after a blank. The line's tail can hold moves left over from an earlier
// line, which a UCI GUI must not be shown. The board is restored; the last
// move-stack row serves as scratch space.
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
        text += ' ' + UciMoveText(from, to, kind);
        side ^= 1;
    }
    GameLength = gameLength;
    saved.Restore();
    return text;
}

// A score for the side to move: moves to mate, signed, or centipawns.
std::string ScoreText(int score) {
    if (score > kMateFound) return "mate " + std::to_string(kMateScore - score + 1);
    if (score < -kMateFound) return "mate -" + std::to_string(score + kMateScore);
    return "cp " + std::to_string(score / 10);
}

// One "info" line with the figures of the search so far.
void SayInfo(int depth, int selDepth, int score, long long nodes, int hashFull,
             const std::string& line) {
    const long long ms = NowMs() - GoStartMs;
    std::printf(
        "info depth %d seldepth %d score %s nodes %lld nps %lld hashfull %d time %lld%s%s\n", depth,
        selDepth, ScoreText(score).c_str(), nodes, nodes * 1000 / (ms > 0 ? ms : 1), hashFull, ms,
        line.empty() ? "" : " pv", line.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Input while the search runs
// ---------------------------------------------------------------------------

// The clock-check interval for the budget in TimePerMove: the clock, and
// the input, are looked at every thousand nodes at most: a millisecond or
// so of search, and a few microseconds each time.
void SetCheckInterval() {
    long long interval = 150LL * TimePerMove;
    if (interval > 1000) interval = 1000;
    if (NodeLimit > 0 && interval > NodeLimit / 8) interval = NodeLimit / 8;
    TimeCheckInterval = interval < 100 ? 100 : static_cast<int>(interval);
}

// The expected move was played: the search goes on with the budget of its
// "go", counted from now; with no budget at all it answers at once.
void PonderHit() {
    Pondering = 0;
    if (PonderBudget <= 0) StopRequested = 1;
    NoteClockRunning(GetCentiseconds());
    const long long spent = GetCentiseconds() - StartTime;
    TimePerMove = ClampToInt(spent + PonderBudget, 0, kMaxClock);
    SetCheckInterval();
}

// Reads one line while a search runs or waits to be stopped: "stop" and
// "quit" end it, "isready" is answered at once, "ponderhit" turns pondering
// into thinking, anything else waits its turn behind the lines before it.
// The end of input ends the session.
void TakeLineDuringSearch() {
    std::string line;
    if (!NextLine(line)) {
        QuitRequested = 1;
        return;
    }
    std::vector<std::string> words;
    const std::string command = CommandOf(line, words);
    if (command == "stop") {
        StopRequested = 1;
    } else if (command == "quit") {
        QuitRequested = 1;
    } else if (command == "isready") {
        Say("readyok");
    } else if (command == "ponderhit") {
        if (Pondering) PonderHit();
    } else if (!Words(line).empty()) {
        PendingLines.push_back(line);
    }
}

// Waits, after a search that ended by itself, for what the GUI must say
// before "bestmove": "stop" after an endless search, "ponderhit" or "stop"
// after pondering.
void WaitForGui(bool infinite) {
    while ((infinite || Pondering) && !StopRequested && !QuitRequested) TakeLineDuringSearch();
}

// ---------------------------------------------------------------------------
// "go"
// ---------------------------------------------------------------------------

// What a "go" asks for; a number the command does not give is empty.
struct GoLimits {
    std::optional<long long> wtime, btime, winc, binc, movestogo, depth, nodes, mate, movetime;
    bool infinite = false, ponder = false;
    std::vector<std::string> searchmoves;
};

GoLimits ReadGoLimits(const std::vector<std::string>& words) {
    GoLimits limits;
    struct NumberWord {
        const char* word;
        std::optional<long long> GoLimits::*value;
    };
    static constexpr NumberWord kNumbers[] = {
        {"wtime", &GoLimits::wtime},         {"btime", &GoLimits::btime},
        {"winc", &GoLimits::winc},           {"binc", &GoLimits::binc},
        {"movestogo", &GoLimits::movestogo}, {"depth", &GoLimits::depth},
        {"nodes", &GoLimits::nodes},         {"mate", &GoLimits::mate},
        {"movetime", &GoLimits::movetime},
    };
    auto numberWord = [](const std::string& w) -> const NumberWord* {
        for (const NumberWord& n : kNumbers)
            if (w == n.word) return &n;
        return nullptr;
    };
    for (size_t i = 1; i < words.size(); i++) {
        const std::string& w = words[i];
        if (const NumberWord* n = numberWord(w)) {
            if (i + 1 < words.size()) limits.*(n->value) = SwitchNumber(words[++i].c_str());
        } else if (w == "infinite") {
            limits.infinite = true;
        } else if (w == "ponder") {
            limits.ponder = true;
        } else if (w == "searchmoves") {
            // The moves run to the next word of "go".
            while (i + 1 < words.size() && !numberWord(words[i + 1]) &&
                   words[i + 1] != "infinite" && words[i + 1] != "ponder")
                limits.searchmoves.push_back(words[++i]);
        }
    }
    return limits;
}

// The budget of the move in centiseconds, less what "Move Overhead" keeps
// back, with TimeLeft to match; kMaxClock when the GUI gave no time for the
// side to move.
int MoveBudget(const GoLimits& limits, int us) {
    const std::optional<long long>& ourTime = us == kWhite ? limits.wtime : limits.btime;
    const long long ourIncrement = (us == kWhite ? limits.winc : limits.binc).value_or(0);
    const int overhead = (MoveOverhead + 9) / 10;
    if (limits.movetime) {
        TimeLeft = *limits.movetime > 0 ? kMaxClock : 0;
        return ClampToInt(*limits.movetime / 10 - overhead, 0, kMaxClock);
    }
    if (ourTime) {
        // An empty or overdrawn clock leaves no budget: the quickest search
        // answers at once.
        TimeLeft = ClampToInt(*ourTime / 10, 0, kMaxClock);
        NoteClockReport(TimeLeft, GetCentiseconds());
        TimeIncrement = ClampToInt(ourIncrement / 10, 0, kMaxClock);
        MovesPerControl = ClampToInt(limits.movestogo.value_or(0), 0, 60);
        AllocateTime();
        return ClampToInt(static_cast<long long>(TimePerMove) - overhead, 0, kMaxClock);
    }
    TimeLeft = kMaxClock;
    return kMaxClock;
}

// Lists the legal moves of "searchmoves" in SearchMoves; the others are
// named to the GUI and passed over.
void RestrictRoot(const std::vector<std::string>& moves, int us) {
    SearchMoves.count = 0;
    for (const std::string& text : moves) {
        int from, to;
        char promotion;
        int kind = kNotLegal;
        if (ParseMove(text, from, to, promotion)) kind = LegalMoveKind(us, from, to, promotion);
        if (kind == kNotLegal || SearchMoves.count >= kMaxMovesPerPly) {
            Say("info string searchmoves: " + text + " is not a legal move");
            continue;
        }
        SearchMoves.from[SearchMoves.count] = from;
        SearchMoves.to[SearchMoves.count] = to;
        SearchMoves.kind[SearchMoves.count] = kind;
        SearchMoves.count++;
    }
}

// A root without a legal move: mated or stalemated, said at once, and the
// null move once the GUI may have it.
void AnswerNoLegalMove(int us, bool infinite) {
    Say(SquareAttacked(KingSquare(us), us) ? "info depth 0 score mate 0"
                                           : "info depth 0 score cp 0");
    WaitForGui(infinite);
    Say("bestmove 0000");
}

// ---------------------------------------------------------------------------
// "go" for the strong core
// ---------------------------------------------------------------------------

// Hands the strong core's records to the GUI as "info" lines, and reads the
// GUI's lines at each of its polls as the classical search does.
class StrongUciListener : public strong::SearchListener {
public:
    void OnIteration(const strong::IterationInfo& info) override {
        if (PostMode != 1) return;
        const std::string score = info.mate != 0 ? "mate " + std::to_string(info.mate)
                                                 : "cp " + std::to_string(info.score);
        std::string line;
        for (const std::string& move : info.pv) line += " " + move;
        std::printf("info depth %d seldepth %d score %s nodes %llu nps %llu hashfull %d time %lld%s%s\n",
                    info.depth, info.selDepth, score.c_str(),
                    static_cast<unsigned long long>(info.nodes),
                    static_cast<unsigned long long>(info.nps), info.hashFull,
                    static_cast<long long>(info.time), line.empty() ? "" : " pv", line.c_str());
        std::fflush(stdout);
    }

    void OnCurrMove(const strong::CurrMoveInfo& info) override {
        if (PostMode != 1 || info.time < kCurrMoveAfterMs) return;
        std::printf("info depth %d currmove %s currmovenumber %d\n", info.depth, info.move.c_str(),
                    info.number);
        std::fflush(stdout);
    }

    bool Interrupted() override {
        const bool wasPondering = Pondering;
        while (!StopRequested && !QuitRequested && InputLineWaiting()) TakeLineDuringSearch();
        if (wasPondering && !Pondering) StrongSearch().PonderHit();
        return StopRequested || QuitRequested;
    }

    // A search gone as deep as it may waits for the GUI's next line, as the
    // classical one does, rather than looking every millisecond.
    void Wait() override { WaitForInputLine(); }
};

// The strong core's limits for a "go". A clock given as spent or empty still
// bounds the search: the least there is, a millisecond.
strong::Limits StrongLimits(const GoLimits& go, const strong::Position& root) {
    auto positive = [](const std::optional<long long>& value) -> long long {
        return value ? std::max(*value, 1LL) : 0;
    };
    strong::Limits limits;
    limits.depth = ClampToInt(go.depth.value_or(0), 0, strong::kMaxPly);
    limits.nodes = static_cast<std::uint64_t>(std::max(go.nodes.value_or(0), 0LL));
    limits.movetime = positive(go.movetime);
    limits.time[strong::kWhite] = positive(go.wtime);
    limits.time[strong::kBlack] = positive(go.btime);
    limits.inc[strong::kWhite] = std::max(go.winc.value_or(0), 0LL);
    limits.inc[strong::kBlack] = std::max(go.binc.value_or(0), 0LL);
    limits.movesToGo = ClampToInt(go.movestogo.value_or(0), 0, 1000);
    limits.mate = ClampToInt(go.mate.value_or(0), 0, strong::kMaxPly);
    limits.infinite = go.infinite;
    limits.ponder = go.ponder;
    limits.moveOverhead = MoveOverhead;
    for (const std::string& text : go.searchmoves) {
        const strong::Move move = root.ParseMove(text);
        if (move)
            limits.searchMoves.push_back(move);
        else
            Say("info string searchmoves: " + text + " is not a legal move");
    }
    return limits;
}

// Searches the position with the strong core and answers with "bestmove".
// The classical board holds the same position, for the book.
void StrongGoCommand(const GoLimits& go, int us) {
    strong::Position root;
    if (!StrongRootFromGame(root)) {
        Say("info string the strong core cannot set up this position");
        WaitForGui(go.infinite);
        Pondering = 0;
        Say("bestmove 0000");
        return;
    }

    // 1. The book, as the classical core consults it; never for an endless
    // search.
    if (OwnBook && !go.infinite && !FullRand) {
        const std::string book = BookMoveText(us);
        if (!book.empty()) {
            Say("info string book move " + book);
            WaitForGui(go.infinite);
            Pondering = 0;
            Say("bestmove " + book);
            return;
        }
    }

    // 2. The search, which waits for "stop" or "ponderhit" itself.
    StrongUciListener listener;
    const strong::SearchResult result =
        StrongSearch().Run(root, StrongLimits(go, root), &listener);
    Pondering = 0;
    Say("bestmove " + result.bestMove +
        (result.ponderMove.empty() ? "" : " ponder " + result.ponderMove));
}

// Searches the position and answers with "bestmove": for its time, depth,
// nodes or mate, endlessly until "stop", or pondering until "ponderhit"
// (the search goes on, with the budget from then) or "stop".
void GoCommand(const std::vector<std::string>& words) {
    GoStartMs = NowMs();
    const GoLimits limits = ReadGoLimits(words);
    const int us = SideToMove;
    StopRequested = 0;
    Pondering = limits.ponder;

    // 1. Without a position, or a legal move, there is nothing to search.
    if (!PositionRefused.empty()) {
        Say("info string no position to search: " + PositionRefused);
        WaitForGui(limits.infinite);
        Pondering = 0;
        Say("bestmove 0000");
        return;
    }
    if (!HasLegalMove(us)) {
        AnswerNoLegalMove(us, limits.infinite);
        Pondering = 0;
        return;
    }
    if (SearchCore == Core::kStrong) {
        StrongGoCommand(limits, us);
        return;
    }

    // 2. The limits: depth (a mate in n needs 2n - 1 plies), nodes, and the
    // budget, which a ponder search gets only from its "ponderhit".
    FixedDepth = 0;
    SearchTime = 0;
    long long depth = limits.depth.value_or(0) > 0 ? *limits.depth : kMaxSearchDepth;
    if (limits.mate.value_or(0) > 0 && 2 * *limits.mate - 1 < depth) depth = 2 * *limits.mate - 1;
    MAXDEPTH = ClampToInt(depth, 1, kMaxSearchDepth);
    NodeLimit = limits.nodes.value_or(0) > 0 ? *limits.nodes : 0;
    TimePerMove = MoveBudget(limits, us);
    if (limits.infinite) TimePerMove = TimeLeft = kMaxClock;
    if (limits.ponder) {
        PonderBudget = TimePerMove;
        TimePerMove = TimeLeft = kMaxClock;
    }
    SetCheckInterval();
    RestrictRoot(limits.searchmoves, us);

    // 3. Every search starts as a move of a game does, with empty tables:
    // they were emptied after the search before, off the engine's clock.
    PrepareNextSearch();

    // 4. Search from the position without changing the game; an endless
    // search never takes a book move.
    BoardSnapshot before;
    before.Save();
    const int gameLength = GameLength, fifty = FiftyMoveCount;
    BookEnabled = OwnBook && !limits.infinite;
    News = SearchNews{};
    StartSearchClock();
    GameInProgress = 1;
    const int score = Think(us);
    before.Restore();
    GameLength = gameLength;
    FiftyMoveCount = fifty;
    GameInProgress = 1;
    SearchMoves.count = 0;

    // 5. The final word on the search: a book move, or the line that holds
    // the move chosen when the last "info" line did not show it.
    std::string best = "0000", ponder;
    if (News.moved) {
        const MoveReport& move = News.move;
        best = UciMoveText(move.from, move.to, move.kind);
        if (move.outcome == MoveOutcome::kBook) {
            Say("info string book move " + best);
        } else {
            const std::string line = LegalLineText(us, RootLine());
            const long long nodes = NodesSearched + LeafNodes;
            if (PostMode == 1 && (nodes != News.nodes || line != News.line))
                SayInfo(News.depth > 0 ? News.depth : 1, SelDepth, score, nodes, HashFull(), line);
            // The reply the line expects, when it has one.
            const std::vector<std::string> moves = Words(line);
            if (moves.size() >= 2 && moves[0] == best) ponder = moves[1];
        }
    }

    // 6. An endless or ponder search answers only when the GUI lets it.
    // A ponder search stopped before "ponderhit" played no move on the
    // engine's clock.
    WaitForGui(limits.infinite);
    if (!Pondering) NoteMoveSent(GetCentiseconds());
    Pondering = 0;
    NodeLimit = 0;
    Say("bestmove " + best + (ponder.empty() ? "" : " ponder " + ponder));

    // 7. The tables are emptied for the next search now, while the GUI has
    // the move: a large table takes a tenth of a second and more.
    if (!QuitRequested) ClearHashTables();
}

// ---------------------------------------------------------------------------
// "setoption"
// ---------------------------------------------------------------------------

// The value of a spin option as a number in its range; false (with a word to
// the GUI) when it is not a whole number ("1e3", "2.5" and "64MB" are not).
// A number out of the range takes the nearer end of it, and the GUI is told
// which.
bool SpinValue(const std::string& name, const std::string& text, int low, int high, int& value) {
    const std::string range = " from " + std::to_string(low) + " to " + std::to_string(high);
    const char* p = text.c_str();
    if (*p == '-' || *p == '+') p++;
    const bool whole = *p != '\0' && std::all_of(p, text.c_str() + text.size(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!whole) {
        Say("info string " + name + " needs a whole number" + range);
        return false;
    }
    const long long number = SwitchNumber(text.c_str());
    value = ClampToInt(number, low, high);
    if (value != number)
        Say("info string " + name + " is a number" + range + "; " + std::to_string(value) +
            " taken");
    return true;
}

// The value of a check option; false (with a word to the GUI) unless it is
// true or false.
bool CheckValue(const std::string& name, const std::string& text, int& value) {
    const std::string word = Lowercase(text);
    if (word != "true" && word != "false") {
        Say("info string " + name + " is true or false");
        return false;
    }
    value = word == "true";
    return true;
}

void SetHash(const std::string& value) {
    int megabytes;
    if (!SpinValue("Hash", value, 1, kTTMaxMegabytes, megabytes)) return;
    if (ResizeHashTable(megabytes) && ResizeStrongTable(megabytes))
        HashMegabytes = megabytes;
    else
        Say("info string no memory for a table of " + std::to_string(megabytes) + " MB; " +
            std::to_string(HashMegabytes) + " MB kept");
}

void SetThreads(const std::string& value) {
    int threads;
    SpinValue("Threads", value, 1, 1, threads);
}

void SetMoveOverhead(const std::string& value) {
    SpinValue("Move Overhead", value, 0, kMaxMoveOverhead, MoveOverhead);
}

// The GUI says whether it will send "go ponder"; the budgets are the same
// either way.
void SetPonder(const std::string& value) {
    int allowed;
    CheckValue("Ponder", value, allowed);
}

void SetOwnBook(const std::string& value) {
    CheckValue("OwnBook", value, OwnBook);
}

// A new book replaces the one in use only when it holds a book position: a
// file that is no book leaves the previous one, read again, in place.
void SetBookFile(const std::string& value) {
    const std::string previous = BookPath;
    if (!LoadBookFile(value)) {
        Say("info string cannot read book " + value);
        return;
    }
    if (BookCount == 0 && !previous.empty() && previous != value) {
        if (LoadBookFile(previous))
            Say("info string " + value + " holds no book position; the book " + previous +
                " is kept");
        else
            Say("info string " + value + " holds no book position, and the book " + previous +
                " cannot be read again: no book");
    }
}

void ClearHash(const std::string&) {
    ClearHashTables();
    ClearStrongCore();
}

// "Search": the engine core that plays, the classical one or the strong one.
void SetSearch(const std::string& value) {
    if (!CoreFromName(value, SearchCore))
        Say("info string Search is " + std::string(CoreName(Core::kClassical)) + " or " +
            CoreName(Core::kStrong));
}

const std::string kSearchDeclaration = std::string("type combo default ") +
                                       CoreName(Core::kClassical) + " var " +
                                       CoreName(Core::kClassical) + " var " +
                                       CoreName(Core::kStrong);

// The options a GUI may set, as "uci" announces them.
struct UciOption {
    const char* name;
    const char* declaration;  // type, default and range
    void (*set)(const std::string& value);
};

const std::string kHashDeclaration = "type spin default " + std::to_string(kTTDefaultMegabytes) +
                                     " min 1 max " + std::to_string(kTTMaxMegabytes);
const std::string kOverheadDeclaration = "type spin default " +
                                         std::to_string(kDefaultMoveOverhead) + " min 0 max " +
                                         std::to_string(kMaxMoveOverhead);

const UciOption kOptions[] = {
    {"Hash", kHashDeclaration.c_str(), SetHash},
    {"Threads", "type spin default 1 min 1 max 1", SetThreads},
    {"Move Overhead", kOverheadDeclaration.c_str(), SetMoveOverhead},
    {"Ponder", "type check default false", SetPonder},
    {"OwnBook", "type check default true", SetOwnBook},
    {"BookFile", "type string default opening.epd", SetBookFile},
    {"Clear Hash", "type button", ClearHash},
    {"Search", kSearchDeclaration.c_str(), SetSearch},
};

// setoption name <name, may hold blanks> [value <value, may hold blanks>]
// The name is matched without regard to case; the value is the rest of the
// line after the word "value", as it was written.
void SetOptionCommand(const std::string& line, const std::vector<std::string>& words) {
    std::string name;
    size_t i = 1;
    if (i < words.size() && words[i] == "name") i++;
    for (; i < words.size() && words[i] != "value"; i++)
        name += (name.empty() ? "" : " ") + words[i];
    std::string value;
    if (i < words.size()) {
        // Find the word "value" in the line itself, after the name.
        size_t at = line.find(" value", line.find(" name"));
        at = at == std::string::npos ? line.size() : at + 6;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) at++;
        value = line.substr(at);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.pop_back();
    }
    for (const UciOption& option : kOptions) {
        if (Lowercase(name) != Lowercase(option.name)) continue;
        option.set(value);
        return;
    }
    Say("info string unknown option " + name);
}

// The identification and the options, ended by "uciok".
void SayHello() {
    Say("id name Velmorant " VELMORANT_VERSION);
    Say("id author the Velmorant developers");
    for (const UciOption& option : kOptions)
        Say(std::string("option name ") + option.name + " " + option.declaration);
    Say("uciok");
}

// ---------------------------------------------------------------------------
// "bench"
// ---------------------------------------------------------------------------

// The benchmark for testing frameworks, after which the position that
// "position" set stands again.
void BenchCommand() {
    const int post = PostMode;
    PostMode = 0;
    SignatureBench();
    PostMode = post;
    ClearHashTables();
    const std::string refused = PositionRefused;
    if (refused.empty()) {
        PositionCommand(Words(PositionLine));
    } else {
        SetUpPosition({"startpos"});
        PositionRefused = refused;
    }
}

// Carries out one line; false once the session is over.
bool UciCommand(const std::string& line) {
    std::vector<std::string> words;
    const std::string command = CommandOf(line, words);
    if (command == "quit") return false;
    if (command == "isready")
        Say("readyok");
    else if (command == "ucinewgame")
        NewGame();
    else if (command == "position")
        PositionCommand(words);
    else if (command == "go")
        GoCommand(words);
    else if (command == "setoption")
        SetOptionCommand(line, words);
    else if (command == "uci")
        SayHello();
    else if (command == "bench")
        BenchCommand();
    else if (command.empty() && !Words(line).empty())
        Say("info string unknown command " + Words(line)[0]);
    // "stop" and "ponderhit" with no search, "debug" and "register" are
    // passed over.
    return !QuitRequested;
}

}  // namespace

void UciIteration(const IterationReport& report) {
    const std::string line = LegalLineText(report.side, report.line);
    News.depth = report.depth;
    News.nodes = report.nodes;
    News.line = line;
    if (PostMode == 1)
        SayInfo(report.depth, report.selDepth, report.score, report.nodes, report.hashFull, line);
}

void UciRootMove(const RootMoveReport& report) {
    if (PostMode != 1 || NowMs() - GoStartMs < kCurrMoveAfterMs) return;
    std::printf("info depth %d currmove %s currmovenumber %d\n", report.depth,
                UciMoveText(report.from, report.to, report.kind).c_str(), report.number);
    std::fflush(stdout);
}

void UciMove(const MoveReport& report) {
    News.move = report;
    // A book move's record leaves the promotion out; the root list has it.
    if (report.outcome == MoveOutcome::kBook) News.move.kind = MoveStack.kind[0][report.bestIndex];
    News.moved = report.outcome == MoveOutcome::kSearched || report.outcome == MoveOutcome::kBook;
}

bool UciSearchInterrupted() {
    if (NodeLimit > 0 && NodesSearched + LeafNodes >= NodeLimit)
        return true;
    // Every line waiting is taken: the ones the search must act on at once,
    // and the rest queued in order for after it.
    while (!StopRequested && !QuitRequested && InputLineWaiting()) TakeLineDuringSearch();
    return StopRequested || QuitRequested;
}

void RunUci() {
    // A session starts with no "quit" heard and no line waiting its turn.
    QuitRequested = 0;
    PendingLines.clear();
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
