#include "driver/game.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "book/book.h"
#include "driver/announce.h"
#include "driver/benchmark.h"
#include "driver/display.h"
#include "driver/eval_report.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/testsuite.h"
#include "driver/uci.h"
#include "driver/xboard.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace velmorant {

namespace {

constexpr const char* kHelpText[] = {
    "xboard   used when interfacing with xboard\n",
    "-bench  run an internal benchmark suite\n",
    "-bench3 run an internal benchmark suite\n",
    "-fd  n    fixes search depth to n ply (min n = 3)\n",
    "-lpf filename  loads specified position file\n",
    "-sd  n   sets max search depth to n ply (min n = 3)\n",
    "-st  n   sets search time per move to n seconds\n",
    "-ts  filename run through a testsuite (EPD Format)\n",
    "-tc  n   sets total time for game to n seconds\n",
};

// What the switches ask the cycle to do besides setting values.
struct SwitchResult {
    bool exit = false;  // stop now with `status`
    int status = 0;
    std::FILE* testSuite = nullptr;
};

// Opens a file a switch names; a file that cannot be opened, or is not a
// regular file, ends the program with status 1.
std::FILE* OpenNamedFile(const char* name, SwitchResult& result) {
    std::FILE* file = OpenPositionFile(name);
    if (!file) {
        result.exit = true;
        result.status = 1;
    }
    return file;
}

// Shows the switches and ends the program.
void ShowHelp(const char*, SwitchResult& result) {
    for (const char* line : kHelpText) std::printf("%s", line);
    result.exit = true;
    result.status = 0;
}

// Names the engine and its version and ends the program.
void ShowVersion(const char*, SwitchResult& result) {
    std::printf("Velmorant %s\n", VELMORANT_VERSION);
    result.exit = true;
    result.status = 0;
}

// Sets up the position of the first line of a file and shows the board.
void LoadPositionSwitch(const char* name, SwitchResult& result) {
    std::FILE* file = OpenNamedFile(name, result);
    if (!file) return;
    LoadPositionFile(file);
    std::fclose(file);
    PrintBoard();
}

// Opens the test suite that runs after the greeting; the last one named wins.
void TestSuiteSwitch(const char* name, SwitchResult& result) {
    std::FILE* file = OpenNamedFile(name, result);
    if (!file) return;
    if (result.testSuite) std::fclose(result.testSuite);
    result.testSuite = file;
}

// A command-line switch: the text looked for in an argument, whether the
// argument must be that text exactly (else it need only contain it), whether
// it takes the next argument as its value, whether it only informs (answered
// before the book is read), and what it does with its value.
struct Switch {
    const char* text;
    bool exact;
    bool takesValue;
    bool informs;
    void (*apply)(const char* value, SwitchResult& result);
};

// The switches in the order each argument is tested against them. Help and
// version are matched exactly, so that a file name holding "-h" is no call
// for help; every other switch may stand anywhere inside an argument.
constexpr Switch kSwitches[] = {
    {"-bench", false, false, false, [](const char*, SwitchResult&) { BenchMode = 1; }},
    {"-bench2", false, false, false, [](const char*, SwitchResult&) { BenchMode = 2; }},
    {"-bench3", false, false, false, [](const char*, SwitchResult&) { BenchMode = 3; }},
    {"-bench4", false, false, false, [](const char*, SwitchResult&) { BenchMode = 4; }},
    {"-bench5", false, false, false, [](const char*, SwitchResult&) { BenchMode = 5; }},
    {"bench", true, false, false, [](const char*, SwitchResult&) { BenchMode = kSignatureBench; }},
    {"strong", true, false, false, [](const char*, SwitchResult&) { SearchCore = Core::kStrong; }},
    {"-fd", false, true, false,
     [](const char* value, SwitchResult&) {
         MAXDEPTH = FixedDepth = ClampToInt(SwitchNumber(value), 1, kMaxSearchDepth);
     }},
    {"-h", true, false, true, ShowHelp},
    {"-help", true, false, true, ShowHelp},
    {"--help", true, false, true, ShowHelp},
    {"-v", true, false, true, ShowVersion},
    {"--version", true, false, true, ShowVersion},
    {"-lpf", false, true, false, LoadPositionSwitch},
    {"-sd", false, true, false,
     [](const char* value, SwitchResult&) {
         MAXDEPTH = ClampToInt(SwitchNumber(value), 1, kMaxSearchDepth);
     }},
    {"-st", false, true, false,
     [](const char* value, SwitchResult&) {
         SearchTime = ClampToInt(SwitchNumber(value), 0, kMaxSearchTime);
     }},
    {"-tc", false, true, false,
     [](const char* value, SwitchResult&) {
         GameTime = ClampToInt(SwitchNumber(value), 0, kMaxGameTime);
     }},
    {"-ts", false, true, false, TestSuiteSwitch},
    {"xboard", false, false, false, [](const char*, SwitchResult&) { EnterXboardMode(); }},
};

// Whether to carry out every switch or only those that merely inform.
enum class SwitchPass { kAll, kInformOnly };

// Reads the switches. Each argument is tested against every switch in
// order; a switch that takes a value consumes the next argument, and the
// tests after it look at that value. A value-taking switch given as the
// last argument is ignored. The pass that only informs walks the arguments
// the same way, so that a value is never mistaken for a switch.
SwitchResult ReadSwitches(int argc, char* argv[], SwitchPass pass) {
    SwitchResult result;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        for (const Switch& option : kSwitches) {
            bool matches = option.exact ? std::strcmp(arg, option.text) == 0
                                        : std::strstr(arg, option.text) != nullptr;
            if (!matches) continue;
            if (option.takesValue) {
                if (i + 1 >= argc) continue;
                arg = argv[++i];
            }
            if (pass == SwitchPass::kAll || option.informs) option.apply(arg, result);
            if (result.exit) return result;
        }
    }
    return result;
}

void RunBenchmark() {
    switch (BenchMode) {
        case 1:
            Benchmark1();
            break;
        case 2:
            Benchmark2();
            break;
        case 3:
            Benchmark3();
            break;
        case 4:
            Benchmark4();
            break;
        case 5:
            Benchmark5();
            break;
        case kSignatureBench:
            SignatureBench();
            break;
        default:
            break;
    }
}

void PrintResult(const char* line) {
    std::printf("%s", line);
    std::fflush(stdout);
}

// One line naming the places the book was looked for in, for the message
// of a failed start.
std::string BookPlacesText() {
    std::vector<std::string> places = BookPlaces();
    std::string text = "looked for opening.epd and Opening.epd in ";
    for (size_t i = 0; i < places.size(); i++) {
        if (i > 0) text += i + 1 == places.size() ? " and " : ", ";
        text += places[i].empty() ? "the working directory" : places[i];
    }
    return text;
}

}  // namespace

int EngineTurn() {
    // A fixed time per move with a fraction of a second is spent as Think
    // spends whole seconds: 95 % of it, the clock read 150 times a
    // centisecond of it.
    if (MoveTimeHundredths > 0) {
        TimePerMove = MoveTimeHundredths * 95 / 100;
        if (TimePerMove < 1) TimePerMove = 1;
        TimeLeft = TimePerMove * 100;
        TimeCheckInterval = 150 * TimePerMove;
    }
    // A GUI that may say "?" is listened to often enough to be answered
    // at once.
    if (XboardVersion2() && TimeCheckInterval > kXboardCheckNodes)
        TimeCheckInterval = kXboardCheckNodes;
    StartSearchClock();
    int score = ChooseMove(SideToMove);
    MoveTime = static_cast<int>(GetCentiseconds() - EngineClockStart());
    if (DepthLog) std::fprintf(DepthLog, "Move Time was %d centiseconds\n", MoveTime);
    TimeLeft -= MoveTime;
    LogBoard();
    if (DepthLog) {
        std::fprintf(DepthLog, "Time remaining is %d centiseconds\n", TimeLeft);
        std::fflush(DepthLog);
    }
    return score;
}

long long SwitchNumber(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') text++;
    long long n = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        if (n < LLONG_MAX / 10) n = n * 10 + (*text - '0');
    return negative ? -n : n;
}

bool WhiteMaterialInsufficient() {
    return SideCannotMate(WPawns, WKnights, WBishops, WRooks, WQueens);
}

bool BlackMaterialInsufficient() {
    return SideCannotMate(BPawns, BKnights, BBishops, BRooks, BQueens);
}

void SetMoveTime(int seconds, int hundredths) {
    // A GUI of xboard version 2 has every fixed time spent by the driver,
    // which listens to it often enough to hear a "?".
    if (hundredths > 0 || XboardVersion2()) {
        SearchTime = 0;
        MoveTimeHundredths = seconds * 100 + hundredths;
        return;
    }
    MoveTimeHundredths = 0;
    SearchTime = seconds;
    TimePerMove = 90 * SearchTime;
    TimeCheckInterval = 15000 * SearchTime;
    TimeLeft = 6000 * SearchTime;
}

namespace {

// The GUI's clock against the engine's own readings; see NoteClockReport.
struct GuiClockWatch {
    long long reported = -1;  // the engine's clock at the last report, cs; -1 before one
    long long reportedAt = 0;  // when that report came
    long long sentAt = 0;      // when the engine's move went out after it
    int movesSent = 0;        // moves sent since that report
    int overhead = 0;         // the estimate, cs a move
};
GuiClockWatch ClockWatch;

// A reading above this is no overhead but a clock set anew (a new game, an
// undo, a GUI's own correction). The largest seen on a busy machine was 20.
constexpr int kMaxOverheadReading = 50;
// The moves a reserve for overheads is kept for: a game on a clock without
// increment may run long past the 30 moves the share plans for, and the
// overhead is paid on every one of them, however little is thought.
constexpr int kOverheadHorizon = 60;

}  // namespace

void NoteClockReport(long long centiseconds, long long now) {
    GuiClockWatch& w = ClockWatch;
    // One move between two reports: the GUI charged the difference (less the
    // increment it added), the engine measured from the report to its move.
    if (w.reported >= 0 && w.movesSent == 1) {
        const long long charged = w.reported + TimeIncrement - centiseconds;
        const long long reading = charged - (w.sentAt - w.reportedAt);
        if (charged > 0 && reading <= kMaxOverheadReading) {
            const int r = reading > 0 ? static_cast<int>(reading) : 0;
            // Quick to rise when the machine gets busy, slow to fall: an
            // overhead underestimated costs the game, one overestimated a
            // little thinking time.
            w.overhead = r > w.overhead ? (w.overhead + r + 1) / 2 : (3 * w.overhead + r) / 4;
        }
    }
    w.reported = centiseconds;
    w.reportedAt = now;
    w.movesSent = 0;
}

void TakeClockReport(long long centiseconds) {
    TimeLeft = ClampToInt(centiseconds, -kMaxClock, kMaxClock);
    NoteClockReport(TimeLeft, GetCentiseconds());
}

void NoteMoveSent(long long now) {
    ClockWatch.sentAt = now;
    ClockWatch.movesSent++;
}

void NoteClockRunning(long long now) {
    ClockWatch.reportedAt = now;
}

int ClockOverhead() {
    return ClockWatch.overhead;
}

void ForgetClockOverhead() {
    ClockWatch = GuiClockWatch{};
}

// Shares the clock over the moves still to play and holds back a tenth, and
// the overheads of the moves to come.
void AllocateTime() {
    const int n = GameLength, m = n / 2;
    // Nine tenths of a share of the clock, worked out wide enough for the
    // largest clock and increment that can be set. Before sharing, the
    // overheads of the moves planned for (at least kOverheadHorizon) come
    // off the clock: they are paid whatever the budget.
    auto share = [](int divisor) {
        const int horizon = divisor > kOverheadHorizon ? divisor : kOverheadHorizon;
        long long clock = static_cast<long long>(TimeLeft) -
                          static_cast<long long>(ClockWatch.overhead) * horizon;
        if (clock < 0) clock = 0;
        long long budget = (clock / divisor + TimeIncrement) * 9 / 10;
        return ClampToInt(budget, INT_MIN, INT_MAX);
    };
    if (MovesPerControl > 0 && MovesPerControl <= 60) {
        TimePerMove = share(MovesPerControl - (m % MovesPerControl) + 1);
    } else if (SearchTime) {
        TimePerMove = 90 * SearchTime;
    } else if (n <= 58) {
        TimePerMove = share(60 - m);
    } else {
        TimePerMove = share(30);
    }
    // The increment joins the share, but what is not on the clock cannot be
    // spent: a tenth of the clock and 5 cs stay in hand for the move's
    // overheads. With nothing to spare the move comes from the quick search.
    if (!SearchTime) {
        const long long ceiling = static_cast<long long>(TimeLeft) * 9 / 10 - 5;
        if (TimePerMove > ceiling) TimePerMove = ceiling > 0 ? static_cast<int>(ceiling) : 0;
    }
    // The clock is read every 150 nodes per centisecond of the budget.
    long long interval = 150LL * TimePerMove;
    TimeCheckInterval = interval > INT_MAX ? INT_MAX : static_cast<int>(interval);
}

void LoadBook() {
    // 1. Codes first: no position can be keyed before them. The reader
    // refuses a position whose side not to move stands in check, and the
    // attack test walks the move tables, which the first new game has not
    // built yet at this point of start-up.
    InitHashCodes();
    BuildMoveTables();
    BookMisses = 0;
    BookCount = 0;

    // 2. The first place that has a book; without one the engine cannot play.
    if (!LoadBookFrom(BookCandidatePaths())) {
        std::printf("failure reading opening.epd\n");
        std::printf("%s\n", BookPlacesText().c_str());
        std::fflush(stdout);
        std::exit(1);
    }
}

void StartGameCycle() {
    StartNewGame();
    ResetSearchLimits();
    WaitForInput = 1;
    MoveTimeHundredths = 0;
}

void EnterXboardMode() {
    XboardMode = 1;
    std::signal(SIGINT, SIG_IGN);
}

void SetUpClocks() {
    TimePerMove = SearchTime ? 100 * SearchTime : 100 * (GameTime / 60);
    TimeCheckInterval = 250 * GameTime;
    TimeLeft = 100 * GameTime;
    ElapsedTime = 0;
    TimeUp = 0;
    StartTime = GetCentiseconds();
}

// Plays one turn of the game loop.
void PlayTurn() {
    // 1-2. The opponent's move or command, or the engine's move; on the
    // opponent's time the engine may think about the reply it expects, and
    // move at once when that reply comes.
    int inputCode = kInputMove;
    int score = 0;
    bool engineMoved = WaitForInput == 0;
    if (WaitForInput && PonderTurn(score)) {
        engineMoved = true;
    } else if (WaitForInput) {
        inputCode = GetInput();
        if (inputCode == kCommandEndsTurn) return;
        if (inputCode == kCommandQuit) {
            GameInProgress = 0;
            return;
        }
    } else if (!OwnMoveTurn(score)) {
        // The GUI took the move from the engine: its command comes next.
        return;
    }

    // 3. The game score.
    if (!XboardMode) std::printf("Game Score %d\n", score);
    if (DepthLog) std::fprintf(DepthLog, "Game Score %d\n", score);

    if (score == kMateScore) {
        // 4. The engine's move mates: the game ends without recording it. At
        // the console the move is shown with the board, as every move is.
        GameInProgress = 0;
        if (!XboardMode) PrintBoard();
        PrintResult(MateResult(SideToMove).c_str());
        if (!XboardMode) EvalReport();
    } else {
        // 5. Record the move and hand the turn over.
        WaitForInput = 1 - WaitForInput;
        SideToMove = 1 - SideToMove;
        GameRecord.from[GameLength] = LastMoveFrom;
        GameRecord.to[GameLength] = LastMoveTo;
        GameRecord.captured[GameLength] = LastMoveVictim;
        GameLength++;
        NoteGameMove(LastMoveFrom, LastMoveTo);
        if (!XboardMode) {
            PrintBoard();
            std::printf("Move #%2d time this move %d TimePerMove %d time left %d\n", GameLength / 2,
                        MoveTime, TimePerMove, TimeLeft);
        }
        AllocateTime();
        if (DepthLog) {
            std::fprintf(DepthLog, "Time for next move is %d centiseconds\n", TimePerMove);
            std::fflush(DepthLog);
        }
        if (score != -kMateScore && !XboardMode) EvalReport();
    }

    // 6. Per-move resets.
    ResetForNextMove();

    // 7. Insufficient material, tested after every move.
    if (WhiteMaterialInsufficient() && BlackMaterialInsufficient()) {
        GameInProgress = 0;
        PrintResult("1/2-1/2 {Draw by insufficient material}\n");
    }

    // 8. Draws by the opponent's move.
    if (inputCode == kInputRepetition) {
        GameInProgress = 0;
        PrintResult("1/2-1/2 {Draw by repetition}\n");
    } else if (inputCode == kInputFiftyMoves) {
        GameInProgress = 0;
        PrintResult("1/2-1/2 {Draw by 50 Move Rule}\n");
    }

    // A move of the engine that leaves the opponent without a legal move ends
    // the game at once: mate, or stalemate.
    if (GameInProgress && engineMoved && !HasLegalMove(SideToMove)) {
        GameInProgress = 0;
        if (InCheck(SideToMove))
            PrintResult(MateResult(1 - SideToMove).c_str());
        else
            PrintResult("1/2-1/2 {Stalemate}\n");
    }
}

namespace {

// The tests' way to take the clock and the node counters to where they
// leave 32 bits behind without waiting for it: VELMORANT_TEST_CLOCK_MS sets
// what the millisecond clock reads at start, VELMORANT_TEST_NODE_ORIGIN
// where every search starts its node counters. Unset, both are 0.
void ReadTestOrigins() {
    auto origin = [](const char* name) -> long long {
        const char* text = std::getenv(name);
        if (text == nullptr) return 0;
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        return end != text && *end == '\0' && value > 0 && value < (1LL << 50) ? value : 0;
    };
    ClockOriginMs = origin("VELMORANT_TEST_CLOCK_MS");
    NodeCountOrigin = origin("VELMORANT_TEST_NODE_ORIGIN");
}

}  // namespace

int EngineMain(int argc, char* argv[]) {
    ReadTestOrigins();
    // Start-up: help and version are answered at once, with no book needed
    // and no log written; then the book, then the logs.
    SwitchResult informed = ReadSwitches(argc, argv, SwitchPass::kInformOnly);
    if (informed.exit) {
        std::fflush(stdout);
        return informed.status;
    }
    LoadBook();
    OpenLogs();

    bool firstCycle = true;
    do {
        StartGameCycle();

        SwitchResult switches = ReadSwitches(argc, argv, SwitchPass::kAll);
        if (switches.exit) {
            std::fflush(stdout);
            return switches.status;
        }

        // A GUI announces its protocol with the first word: "uci", or
        // "xboard" from a GUI that started the engine without the switch.
        // Before a greeting goes to a pipe, look whether one of them comes;
        // a benchmark reads no input, so it does not wait for any. The word
        // "xboard" stays to be read as the command it also is.
        if (!XboardMode && BenchMode == 0 && firstCycle && !isatty(0)) {
            if (NextTokenIs("uci")) {
                std::string word;
                ReadToken(word);
                RunUci();
                break;
            }
            if (NextTokenIs("xboard")) EnterXboardMode();
        }
        firstCycle = false;

        // Greeting; the benchmark for testing frameworks prints only its
        // figures.
        if (!XboardMode && BenchMode != kSignatureBench) {
            std::printf("\nHello! I am Velmorant\n");
            std::printf("MAXDEPTH = %d\n", MAXDEPTH);
        }

        if (switches.testSuite) {
            RunTestSuite(switches.testSuite);
            std::fclose(switches.testSuite);
        }

        SetUpClocks();

        if (BenchMode >= 1 && BenchMode <= kSignatureBench) {
            RunBenchmark();
            std::fflush(stdout);
            return 0;
        }

        MarkGameStart();
        while (GameInProgress) PlayTurn();
    } while (PlayAgain);

    if (!UciMode) std::printf("Bye, Thanks for the match.\n");
    std::fflush(stdout);
    if (DepthLog) std::fclose(DepthLog);
    if (TraceLog) std::fclose(TraceLog);
    DepthLog = TraceLog = nullptr;
    return 0;
}

}  // namespace velmorant
