#include "driver/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/benchmark.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/testsuite.h"
#include "driver/uci.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/perft.h"
#include "search/search.h"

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
            if (!XboardMode) std::printf("Enter Move: ");
            if (!ReadToken(token)) token = "quit";  // the end of input ends the program
            if (!XboardMode) std::printf("%s\n", token.c_str());
            // "uci" as the very first word switches to that protocol for good.
            if (token == "uci" && !AnyTokenRead) {
                RunUci();
                return kCommandQuit;
            }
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
        if (ParseMove(token, from, to, promotion)) kind = LegalMoveKind(mover, from, to, promotion);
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

        // 4. Force-mode moves go straight into the game record, and the turn
        // passes to the other side; the engine does not reply to them.
        if (ForceMode) {
            RecordGameMove(mover, from, to);
            SideToMove = 1 - mover;
            continue;
        }
        break;
    }

    // 5. The fifty-move rule, the new position's keys, and the repetition
    // test.
    result = FiftyMoveCount >= 100 ? kInputFiftyMoves : kInputMove;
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
    if (!XboardMode) {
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
        std::printf("Error (illegal position): %s\n", reason.c_str());
        std::fflush(stdout);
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

void PerftCommand() {
    int depth = ClampToInt(NumberOr(1), 1, 12);
    PrintPerftDivide(depth, stdout);
}

// What the engine tells an xboard-speaking GUI it can do, in answer to
// "protover".
constexpr const char* kFeatures =
    "feature myname=\"Velmorant " VELMORANT_VERSION
    "\" setboard=1 ping=1 usermove=0 san=0 time=1 draw=0 "
    "sigint=0 sigterm=0 analyze=0 colors=1 reuse=1 playother=0 variants=\"normal\" done=1\n";

// ---------------------------------------------------------------------------
// The commands, one handler each. A handler reads its own arguments and
// returns a code of DoCommand.
// ---------------------------------------------------------------------------

// Commands that are accepted and have nothing to do here, bare, with one
// argument, or with the rest of the line.
int Ignore(const std::string&) {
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

int Protover(const std::string&) {
    NumberOr(0);
    std::printf("%s", kFeatures);
    std::fflush(stdout);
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

int ToggleBook(const std::string&) {
    if (!AnalyzeMode) BookEnabled = 1 - BookEnabled;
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
    if (ReadNumber(seconds)) {
        SearchTime = ClampToInt(seconds, 0, kMaxSearchTime);
        TimePerMove = 90 * SearchTime;
        TimeCheckInterval = 15000 * SearchTime;
        TimeLeft = 6000 * SearchTime;
    }
    return kCommandNext;
}

int Time(const std::string&) {
    long long centiseconds;
    if (ReadNumber(centiseconds)) {
        TimeLeft = ClampToInt(centiseconds, -kMaxClock, kMaxClock);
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

struct Command {
    const char* word;
    int (*handler)(const std::string& word);
    int modes;
};

constexpr Command kCommands[] = {
    // Read and ignored: GUI commands with nothing to do here.
    {"ClearGameInfo", Ignore, kAnyMode},
    {"InitGameInfo", Ignore, kAnyMode},
    {"beep", Ignore, kAnyMode},
    {"bogus", Ignore, kAnyMode},
    {"draw", Ignore, kAnyMode},
    {"easy", Ignore, kAnyMode},
    {"hard", Ignore, kAnyMode},
    {"hint", Ignore, kAnyMode},
    {"ponder", Ignore, kAnyMode},
    {"random", Ignore, kAnyMode},
    {"xboard", Ignore, kAnyMode},
    {"computer", Ignore, kAnyMode},
    {"pause", Ignore, kAnyMode},
    {"resume", Ignore, kAnyMode},
    {"?", Ignore, kAnyMode},
    {".", Ignore, kAnyMode},
    {"accepted", IgnoreArgument, kAnyMode},
    {"rejected", IgnoreArgument, kAnyMode},
    {"ics", IgnoreArgument, kAnyMode},
    {"cores", IgnoreArgument, kAnyMode},
    {"memory", IgnoreArgument, kAnyMode},
    {"variant", IgnoreArgument, kAnyMode},
    {"nps", IgnoreArgument, kAnyMode},
    {"option", IgnoreLine, kAnyMode},
    {"egtpath", IgnoreLine, kAnyMode},
    {"noise", IgnoreNumber, kAnyMode},
    {"otim", IgnoreNumber, kAnyMode},
    {"name", Name, kAnyMode},
    // The protocol and the game.
    {"protover", Protover, kAnyMode},
    {"ping", Ping, kAnyMode},
    {"new", New, kAnyMode},
    {"abort", Abort, kAnyMode},
    {"result", Result, kAnyMode},
    {"quit", Quit, kAnyMode},
    {"force", Force, kAnyMode},
    {"go", Go, kAnyMode},
    {"white", SetSide, kAnyMode},
    {"black", SetSide, kAnyMode},
    {"undo", TakeBack, kAnyMode},
    {"remove", TakeBack, kAnyMode},
    {"setboard", SetBoard, kAnyMode},
    {"lpf", LoadPositionFileCommandRow, kAnyMode},
    {"analyze", Analyze, kAnyMode},
    {"exit", ExitAnalysis, kAnyMode},
    // Clocks and limits.
    {"level", Level, kAnyMode},
    {"time", Time, kAnyMode},
    {"st", SearchTimeCommand, kAnyMode},
    {"sd", Depth, kAnyMode},
    {"Depth", Depth, kAnyMode},
    {"DEPTH", Depth, kAnyMode},
    {"sfd", Depth, kAnyMode},
    // Switches.
    {"post", Post, kAnyMode},
    {"nopost", Post, kAnyMode},
    {"bk", ToggleBook, kAnyMode},
    {"fullrand", SetFullRand, kAnyMode},
    {"rating", Rating, kAnyMode},
    {"traceflag", ToggleTrace, kAnyMode},
    // Looking inside the engine.
    {"bench", Bench, kAnyMode},
    {"eval", Eval, kAnyMode},
    {"perft", Perft, kAnyMode},
    {"reorder", Reorder, kAnyMode},
    {"dumphca", DumpHashHistoryCommand, kAnyMode},
    {"dumppv", DumpPrimaryVariationCommand, kAnyMode},
    {"dumppsv", DumpPieceSquareCommand, kAnyMode},
    {"dumpwpl", DumpPieceListCommand, kAnyMode},
    {"dumpbpl", DumpPieceListCommand, kAnyMode},
};

}  // namespace

int DoCommand(const std::string& token) {
    // 1. A command of the table, in the protocol being spoken.
    const int mode = XboardMode ? kXboard : kConsole;
    for (const Command& command : kCommands)
        if ((command.modes & mode) && token == command.word) return command.handler(token);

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
