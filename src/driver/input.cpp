#include "driver/input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "driver/announce.h"
#include "driver/benchmark.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/testsuite.h"
#include "driver/uci.h"
#include "driver/xboard.h"
#include "eval/eval.h"
#include "eval/pawnhash.h"
#include "movegen/movegen.h"
#include "search/perft.h"
#include "search/search.h"
#include "search/tt.h"

namespace velmorant {
namespace {

// Whether any word has been read from the input yet.
bool AnyTokenRead;

}  // namespace

// ---------------------------------------------------------------------------
// The opponent's turn
// ---------------------------------------------------------------------------

int GetInput() {
    ForceMode = 0;
    int result = kInputMove;
    for (;;) {
        // 1. Read tokens until one is a move or a command ends the turn.
        std::string token;
        int code;
        do {
            // A GUI of version 2 in analysis sees the position searched
            // until it sends something.
            if (AnalyzeMode) Analyse();
            if (!XboardMode) std::printf("Enter Move: ");
            if (!ReadToken(token)) token = "quit";  // the end of input ends the program
            if (!XboardMode) std::printf("%s\n", token.c_str());
            // "uci" as the very first word switches to that protocol for good,
            // and "xboard" to the xboard mode, as the switch does.
            if (token == "uci" && !AnyTokenRead) {
                RunUci();
                return kCommandQuit;
            }
            if (token == "xboard" && !AnyTokenRead) EnterXboardMode();
            AnyTokenRead = true;
            code = DoCommand(token);
        } while (code == kCommandNext);
        if (code != kCommandMove) return code;

        // 2. Only a legal move of the side whose turn it is is played.
        const int mover = SideToMove;
        int from, to;
        char promotion;
        int kind = kNotLegal;
        if (GameLength >= kMaxGameMoves) {
            std::printf("Error (game too long): %s\n", token.c_str());
            continue;
        }
        // After a refused position every move is refused, until a position
        // comes that both sides have.
        if (ParseMove(token, from, to, promotion) && !PositionRefused)
            kind = LegalMoveKind(mover, from, to, promotion);
        if (kind == kNotLegal) {
            std::printf("Illegal move: %s\n", token.c_str());
            std::fflush(stdout);
            continue;
        }
        LastMoveFrom = from;
        LastMoveTo = to;

        // 3. The fifty-move count, the castling rights, then the move with
        // its castling rook, en passant pawn or promoted piece.
        PlayEnteredMove(mover, from, to, kind);

        // 4. Force-mode moves, and moves entered in analysis by a GUI of
        // version 2, go straight into the game record, and the turn passes
        // to the other side; the engine does not reply to them.
        if (ForceMode || (AnalyzeMode && XboardVersion2())) {
            RecordGameMove(mover, from, to);
            SideToMove = 1 - mover;
            continue;
        }
        break;
    }

    // 5. The fifty-move rule (a move that mates wins whatever the count: the
    // engine, left without a move, says so), the new position's keys, and
    // the repetition test.
    const int replier = 1 - SideToMove;
    const bool mates = InCheck(replier) && !HasLegalMove(replier);
    result = FiftyMoveCount >= 100 && !mates ? kInputFiftyMoves : kInputMove;
    int entry = GameLength + 1;
    PositionHash(1 - SideToMove, CastleFlags, HashHistory[0][entry], HashHistory[1][entry]);
    if (GameLength > 6 && ThirdRepetition(entry)) result = kInputRepetition;
    return result;
}

// ---------------------------------------------------------------------------
// The command table
// ---------------------------------------------------------------------------

namespace {

long long NumberOr(long long fallback) {
    long long value;
    return ReadNumber(value) ? value : fallback;
}

// "new": a new game with the opponent to move first.
void StartNewGameCommand() {
    StartNewGame();
    WaitForInput = 1;
}

// "sd", "Depth", "DEPTH" and "sfd": the depth setting, with the console
// chatter of the command.
void DepthCommand(const std::string& word, bool fixed) {
    if (XboardVersion2() && !fixed) {
        // A GUI of version 2 limits the depth as the console does, quietly.
        MAXDEPTH = ClampToInt(NumberOr(MAXDEPTH), 1, kMaxSearchDepth);
    } else if (!XboardMode) {
        std::printf("setting MAXDEPTH\n");
        std::printf("scanstring %s\n", word.c_str());
        MAXDEPTH = ClampToInt(NumberOr(MAXDEPTH), 1, kMaxSearchDepth);
        if (fixed) FixedDepth = MAXDEPTH;
        std::printf("MAXDEPTH %d\n", MAXDEPTH);
    } else {
        if (fixed) FixedDepth = MAXDEPTH;
        NumberOr(0);
    }
    LastMoveFrom = 0;
    LastMoveTo = 0;
}

void SetBoardCommand() {
    std::string line = ReadRestOfLine();
    size_t start = line.find_first_not_of(" \t");
    std::string text = start == std::string::npos ? "" : line.substr(start);
    FenCounters counters;
    std::string reason = LoadFenChecked(text.c_str(), counters);
    if (!reason.empty()) {
        // The GUI's position is not the engine's: until another comes, the
        // engine plays no move from the one it had.
        if (XboardMode) std::printf("tellusererror Illegal position\n");
        std::printf("Error (illegal position): %s\n", reason.c_str());
        std::fflush(stdout);
        PositionRefused = 1;
        return;
    }
    RebuildPieceLists();
    // The game record starts again with the new position, so that no move
    // of the old game can grant an en passant capture or a repetition; the
    // text's own en passant square and half-move clock carry on.
    StartGameFromFen(counters);
}

void LoadPositionFileCommand() {
    std::string name;
    if (!ReadToken(name)) return;
    std::FILE* file = OpenPositionFile(name.c_str());
    if (!file) {
        std::fflush(stdout);
        return;
    }
    bool loaded = LoadPositionFile(file);
    std::fclose(file);
    if (!loaded) return;
    // The loaded position starts the game record afresh, as "setboard" does.
    GameLength = 0;
    FiftyMoveCount = 0;
    MarkGameStart();
    PrintBoard();
}

void DumpHashHistory() {
    std::printf("Move Upper & lower Hash Code arrays\n");
    for (int k = 1; k <= GameLength; k++) {
        std::uint64_t upper = HashHistory[0][k], lower = HashHistory[1][k];
        std::printf("%lld  %lld  %lld  %lld\n", static_cast<long long>(upper),
                    static_cast<long long>(upper & 0xFFFFFFFFu), static_cast<long long>(lower),
                    static_cast<long long>(lower & 0xFFFFFFFFu));
    }
}

void DumpPrimaryVariation() {
    std::printf("Primary Variation\n");
    for (int k = 0; k <= PVLastPly[0] && k < kPVColumns; k++)
        std::printf("%s;",
                    MoveText(PrimaryVariation.from[0][k], PrimaryVariation.to[0][k]).c_str());
    std::printf("\n");
}

void DumpPieceList(const char* title, const int* list) {
    std::printf("%s", title);
    for (int slot = 0; slot < kPieceSlots; slot++) std::printf("%2d ", list[slot]);
    std::printf("\n");
}

// The evaluation of the current position, with the quiescence search.
void EvalCommand() {
    RefreshPieceCount();
    int material = MaterialCount(SideToMove);
    int posteval = PostEval(SideToMove, CastleFlags, -kMateScore, kMateScore);
    SpaceEval(CastleFlags);
    int space = SideToMove == kWhite ? WhiteSpaceValue - BlackSpaceValue
                                     : BlackSpaceValue - WhiteSpaceValue;
    int quiesce = Quiesce(SideToMove, 0, 8, -kMateScore, kMateScore, CastleFlags);
    std::printf("Material: %d   Space: %d   Posteval: %d  eval: %d Quiesce: %d\n", material, space,
                posteval, material + space + posteval, quiesce);
}

// A book move of the side to move and the value of the book position it
// leads to (the book prefers the lowest).
struct BookChoice {
    int from, to, value;
};

// The legal moves of the side to move that lead to a book position, best
// first.
std::vector<BookChoice> BookMovesHere() {
    std::vector<BookChoice> choices;
    const int side = SideToMove;
    const int savedFrom = LastMoveFrom, savedTo = LastMoveTo, savedFlags = CastleFlags;
    CastleFlags = CastleMaskFromRights();
    const int count = GenerateMoves(side, CastleFlags, 0);
    for (int i = 0; i < count; i++) {
        const int line = BookLineAfterRootMove(side, i);
        if (line >= 0)
            choices.push_back({MoveStack.from[0][i], MoveStack.to[0][i], BookValues[line]});
    }
    LastMoveFrom = savedFrom;
    LastMoveTo = savedTo;
    CastleFlags = savedFlags;
    // Only moves that can be played, the preferred first.
    std::vector<BookChoice> legal;
    for (const BookChoice& c : choices)
        if (LegalMoveKind(side, c.from, c.to, 'q') != kNotLegal ||
            LegalMoveKind(side, c.from, c.to, '\0') != kNotLegal)
            legal.push_back(c);
    std::stable_sort(legal.begin(), legal.end(),
                     [](const BookChoice& a, const BookChoice& b) { return a.value < b.value; });
    return legal;
}

// The depths "perft" takes: 12 plies already run for days.
constexpr int kMinPerftDepth = 1;
constexpr int kMaxPerftDepth = 12;

void PerftCommand() {
    long long depth = 0;
    const bool number = ReadNumber(depth);
    if (!number || depth < kMinPerftDepth || depth > kMaxPerftDepth) {
        const std::string given = number ? std::to_string(depth) : ReadRestOfLine();
        std::printf("Error (perft depth must be %d to %d): perft %s\n", kMinPerftDepth,
                    kMaxPerftDepth, given.c_str());
        std::fflush(stdout);
        return;
    }
    PrintPerftDivide(static_cast<int>(depth), stdout);
}

// What the engine tells an xboard-speaking GUI it can do, in answer to
// "protover", up to its one option: the search core, the one playing now
// marked as the default.
constexpr const char* kFeatures =
    "feature myname=\"Velmorant " VELMORANT_VERSION
    "\" setboard=1 ping=1 usermove=0 san=0 time=1 draw=0 "
    "sigint=0 sigterm=0 analyze=1 memory=1 colors=1 reuse=1 playother=0 variants=\"normal\" ";

// ---------------------------------------------------------------------------
// The commands, one handler each. A handler reads its own arguments and
// returns a code of DoCommand.
// ---------------------------------------------------------------------------

// Commands that are accepted and have nothing to do here, bare, with one
// argument, or with the rest of the line.
int Ignore(const std::string&) {
    return kCommandNext;
}
int Status(const std::string&) {
    AnalysisStatus();
    return kCommandNext;
}
int IgnoreArgument(const std::string&) {
    std::string argument;
    ReadToken(argument);
    return kCommandNext;
}
int IgnoreLine(const std::string&) {
    ReadRestOfLine();
    return kCommandNext;
}

// "variant": only normal chess is played. A GUI that names any other variant
// is told so, in the form the protocol gives for it.
int Variant(const std::string&) {
    std::istringstream line(ReadRestOfLine());
    std::string name;
    line >> name;
    if (!name.empty() && name != "normal") {
        std::printf("Error (unsupported variant): %s\n", name.c_str());
        std::fflush(stdout);
    }
    return kCommandNext;
}

int Protover(const std::string&) {
    ProtocolVersion = ClampToInt(NumberOr(0), 0, 1000);
    const bool strong = SearchCore == Core::kStrong;
    std::printf("%soption=\"Search -combo %s%s /// %s%s\" done=1\n", kFeatures, strong ? "" : "*",
                CoreName(Core::kClassical), strong ? "*" : "", CoreName(Core::kStrong));
    std::fflush(stdout);
    return kCommandNext;
}

// "option NAME=VALUE", as xboard sends the engine's options: Search chooses
// the core that searches from the next move on. Other names are not the
// engine's, and are passed over.
int Option(const std::string&) {
    const std::string line = ReadRestOfLine();
    const size_t equals = line.find('=');
    auto trimmed = [](std::string text) {
        const size_t first = text.find_first_not_of(" \t\r");
        const size_t last = text.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    if (equals == std::string::npos || trimmed(line.substr(0, equals)) != "Search")
        return kCommandNext;
    const std::string value = trimmed(line.substr(equals + 1));
    Core core;
    if (CoreFromName(value, core)) {
        SearchCore = core;
    } else {
        std::printf("Error (no such search: %s or %s): option %s\n", CoreName(Core::kClassical),
                    CoreName(Core::kStrong), line.c_str());
        std::fflush(stdout);
    }
    return kCommandNext;
}

int Ping(const std::string&) {
    std::printf("pong %lld\n", NumberOr(0));
    std::fflush(stdout);
    return kCommandNext;
}

// "undo" takes back one half-move, "remove" two.
int TakeBack(const std::string& word) {
    TakeBackMoves(word == "undo" ? 1 : 2);
    return kCommandNext;
}

// The GUI has ended the game: nothing more is searched until the next game
// begins.
int Result(const std::string&) {
    ReadRestOfLine();
    GameInProgress = 0;
    return kCommandEndsTurn;
}

int New(const std::string&) {
    bool analysing = AnalyzeMode == 1;
    StartNewGameCommand();
    if (!analysing) return kCommandEndsTurn;
    PostMode = 1;
    AnalyzeMode = 1;
    return kCommandNext;
}

// As "new", and the depth limit back to its default.
int Abort(const std::string&) {
    StartNewGameCommand();
    MAXDEPTH = kDefaultMaxDepth;
    return kCommandEndsTurn;
}

int Analyze(const std::string&) {
    AnalyzeMode = 1;
    PostMode = 1;
    return kCommandNext;
}

int ExitAnalysis(const std::string&) {
    if (AnalyzeMode == 1) AnalyzeMode = PostMode = 0;
    return kCommandNext;
}

int Bench(const std::string&) {
    Benchmark1();
    return kCommandNext;
}

// "bk": a GUI of version 2 is shown the book's moves in this position, each
// on a line that starts with a blank, then an empty line; the book stays as
// it is. Otherwise the book is switched on or off.
int Book(const std::string&) {
    if (XboardVersion2()) {
        for (const BookChoice& choice : BookMovesHere())
            std::printf(" %s %d\n", MoveText(choice.from, choice.to).c_str(), choice.value);
        std::printf("\n");
        std::fflush(stdout);
        return kCommandNext;
    }
    if (!AnalyzeMode) BookEnabled = 1 - BookEnabled;
    return kCommandNext;
}

// "hint": the move the last search expects here, for a GUI of version 2.
int Hint(const std::string&) {
    int from, to, kind;
    if (XboardVersion2() && ExpectedMove(from, to, kind)) {
        std::printf("Hint: %s\n", MoveWithPromotion(from, to, kind).c_str());
        std::fflush(stdout);
    }
    return kCommandNext;
}

// "memory": the megabytes the GUI of version 2 allows for every table. The
// pawn tables keep their size; the transposition table gets the rest (at
// least a megabyte), or keeps its size when the memory cannot be had. The
// strong core's table, which plays only when the classical one does not,
// gets the same size.
int Memory(const std::string&) {
    long long megabytes;
    if (!ReadNumber(megabytes) || !XboardVersion2()) return kCommandNext;
    const long long pawnTables = 2LL * kPawnHashEntries * sizeof(PawnHashEntry) >> 20;
    const int tableMegabytes = ClampToInt(megabytes - pawnTables, 1, kTTMaxMegabytes);
    if (!ResizeHashTable(tableMegabytes) || !ResizeStrongTable(tableMegabytes)) {
        std::printf("Error (cannot have the memory): memory %lld\n", megabytes);
        std::fflush(stdout);
    }
    return kCommandNext;
}

// "hard" and "easy": thinking on the opponent's time, on and off.
int Ponder(const std::string& word) {
    PonderMode = word == "hard" ? 1 : 0;
    return kCommandNext;
}

// "white" and "black" name the side to move.
int SetSide(const std::string& word) {
    SideToMove = word == "white" ? kWhite : kBlack;
    return kCommandNext;
}

int DumpHashHistoryCommand(const std::string&) {
    DumpHashHistory();
    return kCommandNext;
}
int DumpPrimaryVariationCommand(const std::string&) {
    DumpPrimaryVariation();
    return kCommandNext;
}
int DumpPieceSquareCommand(const std::string&) {
    DumpPieceSquare();
    return kCommandNext;
}
int DumpPieceListCommand(const std::string& word) {
    if (word == "dumpwpl")
        DumpPieceList("White Piece List contents\n", WPieceList);
    else
        DumpPieceList("Black Piece List contents\n", BPieceList);
    return kCommandNext;
}

int Eval(const std::string&) {
    EvalCommand();
    return kCommandNext;
}

int Force(const std::string&) {
    ForceMode = 1;
    return kCommandNext;
}

int SetFullRand(const std::string&) {
    FullRand = 1;
    return kCommandNext;
}

int Go(const std::string&) {
    // No move is played from a position the GUI does not have.
    if (PositionRefused) {
        std::printf("Error (illegal position): go\n");
        std::fflush(stdout);
        return kCommandNext;
    }
    // The record holds every game the fifty-move rule allows; only moves
    // forced past that rule can fill it.
    if (GameLength >= kMaxGameMoves) {
        std::printf("Error (game too long): go\n");
        std::fflush(stdout);
        return kCommandNext;
    }
    // The engine plays the side on move. Whatever colour was named, a side
    // whose king stands in check is that side: the engine never moves with
    // the opponent in check.
    if (InCheck(1 - SideToMove)) SideToMove = 1 - SideToMove;
    ForceMode = 0;
    WaitForInput = 0;
    return kCommandEndsTurn;
}

// Moves per control, the base time (minutes, or minutes:seconds as GUIs
// send it; not kept) and the increment.
int Level(const std::string&) {
    long long moves, base, seconds, increment;
    if (ReadNumber(moves) && moves >= 0) MovesPerControl = ClampToInt(moves, 0, 100000);
    if (!ReadNumber(base)) return kCommandNext;
    if (SkipChar(':')) ReadNumber(seconds);
    // The increment comes in seconds, possibly with a fraction; the clocks
    // run in centiseconds.
    if (ReadNumber(increment)) {
        long long hundredths = ReadHundredths();
        if (increment < 0) hundredths = -hundredths;
        TimeIncrement = ClampToInt(
            ClampToInt(increment, -kMaxClock, kMaxClock) * 100LL + hundredths, 0, kMaxClock);
    }
    return kCommandNext;
}

int LoadPositionFileCommandRow(const std::string&) {
    LoadPositionFileCommand();
    return kCommandNext;
}

int Name(const std::string&) {
    std::string discarded;
    ReadToken(discarded);
    return kCommandNext;
}

// "noise" and "otim" carry a number the engine does not use.
int IgnoreNumber(const std::string&) {
    NumberOr(0);
    return kCommandNext;
}

int Post(const std::string& word) {
    PostMode = word == "post" ? 1 : 0;
    return kCommandNext;
}

int Perft(const std::string&) {
    PerftCommand();
    return kCommandNext;
}

int Quit(const std::string&) {
    PlayAgain = 0;
    return kCommandQuit;
}

int Rating(const std::string&) {
    long long engine, opponent;
    if (ReadNumber(engine)) EngineRating = ClampToInt(engine, INT_MIN, INT_MAX);
    if (ReadNumber(opponent)) OpponentRating = ClampToInt(opponent, INT_MIN, INT_MAX);
    return kCommandNext;
}

int Reorder(const std::string&) {
    RebuildPieceLists();
    return kCommandNext;
}

int SetBoard(const std::string&) {
    SetBoardCommand();
    return kCommandNext;
}

// "sd", "Depth" and "DEPTH" set the depth limit; "sfd" fixes the depth.
int Depth(const std::string& word) {
    DepthCommand(word, word == "sfd");
    return kCommandNext;
}

int SearchTimeCommand(const std::string&) {
    long long seconds;
    if (XboardVersion2() && ReadNumber(seconds)) {
        // A GUI of version 2 may give a fraction of a second ("st 0.5").
        const int hundredths = ReadHundredths();
        SetMoveTime(ClampToInt(seconds, 0, kMaxSearchTime), hundredths);
        return kCommandNext;
    }
    if (ReadNumber(seconds)) SetMoveTime(ClampToInt(seconds, 0, kMaxSearchTime), 0);
    return kCommandNext;
}

int Time(const std::string&) {
    long long centiseconds;
    if (ReadNumber(centiseconds)) {
        TakeClockReport(centiseconds);
        // The budget follows the clock the GUI reports. Otherwise a "go"
        // before any move is made searches on the budget of the default game
        // and can spend more than a short clock holds.
        AllocateTime();
    }
    return kCommandNext;
}

int ToggleTrace(const std::string&) {
    TraceFlag = 1 - TraceFlag;
    return kCommandNext;
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

// The protocols a command is taken in: at the console, from xboard, or both.
constexpr int kConsole = 1;
constexpr int kXboard = 2;
constexpr int kAnyMode = kConsole | kXboard;

// A command: its word, its handler, the protocols it is taken in, and its
// line in "help": the arguments it reads and what it does.
struct Command {
    const char* word;
    int (*handler)(const std::string& word);
    int modes;
    const char* arguments;
    const char* help;
    bool answersEmpty = false;  // the handler refuses a missing argument in its own words
};

int Help(const std::string&);

constexpr Command kCommands[] = {
    // Read and ignored: GUI commands with nothing to do here.
    {"ClearGameInfo", Ignore, kAnyMode, "", "accepted and ignored"},
    {"InitGameInfo", Ignore, kAnyMode, "", "accepted and ignored"},
    {"beep", Ignore, kAnyMode, "", "accepted and ignored"},
    {"bogus", Ignore, kAnyMode, "", "accepted and ignored"},
    {"draw", Ignore, kAnyMode, "", "accepted and ignored (a draw offer)"},
    {"ponder", Ignore, kAnyMode, "", "accepted and ignored"},
    {"random", Ignore, kAnyMode, "", "accepted and ignored"},
    {"xboard", Ignore, kAnyMode, "", "as the first word: speak the xboard protocol from now on"},
    {"computer", Ignore, kAnyMode, "", "accepted and ignored (the opponent is a program)"},
    {"pause", Ignore, kAnyMode, "", "accepted and ignored"},
    {"resume", Ignore, kAnyMode, "", "accepted and ignored"},
    {"?", Ignore, kAnyMode, "", "xboard: move now with the best move found so far"},
    {".", Status, kAnyMode, "", "xboard: the status of an analysis (stat01 line)"},
    {"accepted", IgnoreArgument, kAnyMode, "F",
     "accepted and ignored (xboard's answer to a feature)"},
    {"rejected", IgnoreArgument, kAnyMode, "F",
     "accepted and ignored (xboard's answer to a feature)"},
    {"ics", IgnoreArgument, kAnyMode, "HOST", "accepted and ignored"},
    {"cores", IgnoreArgument, kAnyMode, "N",
     "accepted and ignored (the engine searches with one core)"},
    {"memory", Memory, kAnyMode, "MB", "xboard: the megabytes the tables may take"},
    {"variant", Variant, kAnyMode, "V", "only \"normal\" is played; any other is refused"},
    {"nps", IgnoreArgument, kAnyMode, "N", "accepted and ignored"},
    {"option", Option, kAnyMode, "NAME=VALUE",
     "Search=Classical or Search=Strong: the search core; other options ignored"},
    {"egtpath", IgnoreLine, kAnyMode, "...", "accepted and ignored"},
    {"noise", IgnoreNumber, kAnyMode, "N", "accepted and ignored"},
    {"otim", IgnoreNumber, kAnyMode, "CS", "the opponent's clock; accepted and ignored"},
    {"name", Name, kAnyMode, "X", "the opponent's name; accepted and ignored"},
    // The protocol and the game.
    {"protover", Protover, kAnyMode, "N",
     "xboard: the protocol version; answered with the engine's features"},
    {"ping", Ping, kAnyMode, "N", "answer pong N"},
    {"new", New, kAnyMode, "", "start a new game, the engine to play Black"},
    {"abort", Abort, kAnyMode, "", "start a new game and reset the depth limit"},
    {"result", Result, kAnyMode, "R ...", "the game is over"},
    {"quit", Quit, kAnyMode, "", "leave the program"},
    {"force", Force, kAnyMode, "", "enter moves for both sides; the engine does not reply"},
    {"hard", Ponder, kAnyMode, "", "xboard: think on the opponent's time"},
    {"easy", Ponder, kAnyMode, "", "xboard: do not think on the opponent's time"},
    {"hint", Hint, kAnyMode, "", "xboard: show the move the engine expects"},
    {"go", Go, kAnyMode, "", "the engine plays the side to move, now"},
    {"white", SetSide, kAnyMode, "", "White is to move"},
    {"black", SetSide, kAnyMode, "", "Black is to move"},
    {"undo", TakeBack, kAnyMode, "", "take back one half-move"},
    {"remove", TakeBack, kAnyMode, "", "take back two half-moves"},
    {"setboard", SetBoard, kAnyMode, "FEN", "set up a position", true},
    {"lpf", LoadPositionFileCommandRow, kAnyMode, "FILE", "load the position of a position file"},
    {"analyze", Analyze, kAnyMode, "", "enter analysis mode (thinking lines on)"},
    {"exit", ExitAnalysis, kAnyMode, "", "leave analysis mode"},
    // Clocks and limits.
    {"level", Level, kAnyMode, "M B I",
     "moves per control, base time (minutes) and increment (seconds)"},
    {"time", Time, kAnyMode, "CS", "the engine's clock in centiseconds"},
    {"st", SearchTimeCommand, kAnyMode, "S", "fixed seconds per move"},
    {"sd", Depth, kAnyMode, "N", "search at most N plies"},
    {"Depth", Depth, kAnyMode, "N", "search at most N plies"},
    {"DEPTH", Depth, kAnyMode, "N", "search at most N plies"},
    {"sfd", Depth, kAnyMode, "N", "search exactly N plies on every move"},
    // Switches.
    {"post", Post, kAnyMode, "", "show thinking lines"},
    {"nopost", Post, kAnyMode, "", "hide thinking lines"},
    {"bk", Book, kAnyMode, "",
     "switch the opening book off or on (xboard: show the book moves here)"},
    {"fullrand", SetFullRand, kAnyMode, "", "never use the opening book"},
    {"rating", Rating, kAnyMode, "E O", "the engine's and the opponent's ratings; informational"},
    {"traceflag", ToggleTrace, kAnyMode, "", "write the search trace to trace.log, or stop"},
    // Looking inside the engine.
    {"bench", Bench, kAnyMode, "", "run benchmark suite 1"},
    {"eval", Eval, kAnyMode, "", "the evaluation of the position"},
    {"perft", Perft, kAnyMode, "N", "count the legal move paths N plies deep, move by move"},
    {"reorder", Reorder, kAnyMode, "", "rebuild the piece lists"},
    {"dumphca", DumpHashHistoryCommand, kAnyMode, "", "print the position keys of the game"},
    {"dumppv", DumpPrimaryVariationCommand, kAnyMode, "", "print the principal variation"},
    {"dumppsv", DumpPieceSquareCommand, kAnyMode, "", "print the piece-square table"},
    {"dumpwpl", DumpPieceListCommand, kAnyMode, "", "print White's piece list"},
    {"dumpbpl", DumpPieceListCommand, kAnyMode, "", "print Black's piece list"},
    {"help", Help, kConsole, "", "this list"},
};

// "help": one line per command of the console.
int Help(const std::string&) {
    for (const Command& command : kCommands) {
        if (!(command.modes & kConsole)) continue;
        std::string head = command.word;
        if (*command.arguments) head += std::string(" ") + command.arguments;
        std::printf("%-16s %s\n", head.c_str(), command.help);
    }
    std::printf("Moves are entered as e2e4, or e7e8q with the piece a pawn promotes to.\n");
    std::printf("A GUI that sends uci first is spoken to in UCI, with the options Hash,\n");
    std::printf("Threads, Move Overhead, Ponder, OwnBook, BookFile, Clear Hash and Search\n");
    std::printf("(Classical or Strong, the engine core that plays), and the commands of UCI\n");
    std::printf("with bench, ponderhit, go ponder, go infinite and searchmoves; \"velmorant\n");
    std::printf("bench\" runs that benchmark from the command line (\"velmorant strong bench\"\n");
    std::printf("the strong core's).\n");
    return kCommandNext;
}

// Whether a command is refused here without its arguments: it names some,
// not as a rest of the line that may be empty ("..."), and does not refuse
// an empty one itself.
bool NeedsArgument(const Command& command) {
    const std::string_view arguments = command.arguments;
    return !arguments.empty() && !arguments.ends_with("...") && !command.answersEmpty;
}

}  // namespace

int DoCommand(const std::string& token) {
    // 1. A command of the table, in the protocol being spoken. One that needs
    // an argument and finds its line ended is refused: the next line is a
    // command of its own, never the argument.
    const int mode = XboardMode ? kXboard : kConsole;
    for (const Command& command : kCommands) {
        if (!(command.modes & mode) || token != command.word) continue;
        if (NeedsArgument(command) && !ArgumentFollows()) {
            std::printf("Error (missing argument): %s\n", token.c_str());
            std::fflush(stdout);
            return kCommandNext;
        }
        return command.handler(token);
    }

    // 2. Anything else is a move when it starts with a file letter and a
    // rank digit; otherwise it is ignored, and a GUI is told so.
    if (token.size() >= 2 && token[0] >= 'a' && token[0] <= 'h' && token[1] >= '0' &&
        token[1] <= '8')
        return kCommandMove;
    if (XboardMode) {
        std::printf("Error (unknown command): %s\n", token.c_str());
        std::fflush(stdout);
    }
    return kCommandNext;
}

}  // namespace velmorant
