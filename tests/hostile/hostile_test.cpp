// Hostile input through the real program: over-long tokens, binary bytes,
// numbers far out of range, impossible positions, moves that cannot be
// played, broken files, and standard input that ends in the middle of a
// command. Each case must get a clear message where a person needs one; the
// engine goes on (or ends cleanly), the game in progress is unchanged, and
// nothing is written but the engine's own logs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/input.h"
#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

using namespace std::string_literals;
using testing::EngineOptions;
using testing::EngineRun;

// What a case asserts besides the status, the messages and the files.
enum class Then {
    kNothingMore,     // the messages and the status are the point
    kKeepsGame,       // the game in progress reads the same before and after
    kKeepsGameMoves,  // the same, and the engine then answers with a legal move
    kKeepsGameNoGo,   // the same, and "go" is refused: the position the GUI sent was not taken
    kMoves,           // the engine answers "go" with a legal move
    kInputEnds,       // standard input ends after the case, inside the game
    kInputEndsMoves,  // the same, and the engine's last move was legal
};

struct HostileCase {
    const char* name;
    std::string input;                   // standard input after the opening
    std::vector<std::string> says = {};  // texts the engine must print
    Then then = Then::kKeepsGameMoves;
    std::vector<std::string> args = {"xboard", "-sd", "2"};
    std::map<std::string, std::string> files = {};  // files in the working directory
    int status = 0;
    std::vector<std::string> neverSays = {};
    bool withBook = true;
    std::vector<std::string> playedBefore = {};  // moves the case plays before the engine's
    // Makes what plain files cannot be (pipes, links) in the working directory.
    std::function<void(const std::filesystem::path&)> prepare = nullptr;
};

// Names the case in test reports.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The game every case plays into, in force mode so the engine does not
// answer: 1. e4 e5, White to move.
const std::vector<std::string> kOpening = {"e2e4", "e7e5"};

// Shows the whole game as the engine holds it: both piece lists, the keys
// after every half-move (which cover placement, side and castling), and the
// evaluation.
const std::string kProbe = "dumpwpl\ndumpbpl\ndumphca\neval\n";

std::string OpeningInput() {
    std::string text = "new\nforce\n";
    for (const std::string& move : kOpening) text += move + "\n";
    return text;
}

// The probe outputs, each from the piece lists to the evaluation line.
std::vector<std::string> ProbeOutputs(const std::string& out) {
    std::vector<std::string> blocks;
    for (size_t at = out.find("White Piece List contents"); at != std::string::npos;
         at = out.find("White Piece List contents", at + 1)) {
        size_t end = out.find("Quiesce:", at);
        if (end == std::string::npos) break;
        end = out.find('\n', end);
        blocks.push_back(out.substr(at, end - at));
    }
    return blocks;
}

// The engine's last announced move, from its xboard move lines such as
// "12. ... e7e8q" (or "move e7e8q" once the GUI speaks version 2), or "".
std::string LastMove(const std::string& out) {
    std::istringstream lines(out);
    std::string line, move;
    while (std::getline(lines, line)) {
        if (line.rfind("move ", 0) == 0) {
            move = line.substr(5);
            continue;
        }
        size_t dots = line.find(". ... ");
        if (dots == std::string::npos || dots == 0) continue;
        if (line.find_first_not_of("0123456789") != dots) continue;
        std::string text = line.substr(dots + 6);
        int from, to;
        char promotion;
        if (ParseMove(text, from, to, promotion)) move = text;
    }
    return move;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += text;
    return out;
}

const std::string kHuge = "99999999999999999999999";

std::vector<std::string> Console() {
    return {"-sd", "2"};
}

const std::string kBrokenBook =
    "\n   \nno semicolon at all\n"
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ; no number\n"
    "KK6/8/8/8/8/8/8/7k w - - ; ce 1\n"
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - ; ce " +
    kHuge + "\r\n" + Repeat("x", 300) + "; ce 3\n" + "rnbqkbnr/ppp\0ppppp/8 w - - ; ce 2\n"s +
    "\xff\xfe\x01\x02\n" + "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";

// Seven lines that are not blank: four cannot be judged (no position, no
// best move, two kings, bytes), three can, and every king move is right.
const std::string kKingMoves = "Kd1 Kd2 Ke2 Kf1 Kf2 ";
const std::string kBrokenSuite =
    "\n\t\nno position at all\n"
    "4k3/8/8/8/8/8/8/4K3 w - - id \"no best move\";\n"
    "KK6/8/8/8/8/8/8/7k w - - bm Ka7;\n"
    "4k3/8/8/8/8/8/8/4K3 w - - bm " +
    kKingMoves + "\0;\n"s + "\xff\xfe\x01\x02\n" +
    "4k3/8/8/8/8/8/8/4K3 w - - id \"a bm inside quotes; \" bm " + Repeat(kKingMoves, 60) + ";\n" +
    "4k3/8/8/8/8/8/8/4K3 w - - bm " + kKingMoves + ";\r\n";

// A pipe of the given name that nobody writes to: reading it would wait for
// ever.
std::function<void(const std::filesystem::path&)> Pipe(const std::string& name) {
    return [name](const std::filesystem::path& dir) { mkfifo((dir / name).c_str(), 0600); };
}

// A link of the given name to a file outside the working directory.
std::function<void(const std::filesystem::path&)> Link(const std::string& name,
                                                       const std::string& target) {
    return [name, target](const std::filesystem::path& dir) {
        std::filesystem::create_symlink(target, dir / name);
    };
}

// A position line far longer than any position needs: sound, but padded
// with a comment of a million characters.
const std::string kPaddedLine =
    "4k3/8/8/8/8/8/8/4K3 w - - bm " + kKingMoves + "; c0 \"" + Repeat("x", 1 << 20) + "\";";
const std::string kTooLong = "Error (illegal position): the line is longer than 4096 characters\n";

const std::vector<HostileCase> kCases = {
    // Tokens far beyond any buffer, and bytes that are not text.
    {"LongWord", Repeat("z", 10000), {"Error (unknown command): zzzz"}},
    {"LongMoveLikeToken", "e2e4" + Repeat("5", 9996), {"Illegal move: e2e45555"}},
    {"LongSetboardLine",
     "setboard " + Repeat("p", 10000),
     {"Error (illegal position): "},
     Then::kKeepsGameNoGo},
    {"BinaryBytes", "\x01\x02\x7f\x80\xfe\xff \x1b[2J", {"Error (unknown command): "}},
    {"NulBytes", "\0\0\0 \0e2e4 e2\0e4"s, {"Illegal move: e2"}},

    // Numbers far out of range, negative, or not numbers at all.
    {"LevelFarOutOfRange", "level " + kHuge + " " + kHuge + ":" + kHuge + " " + kHuge, {}},
    {"LevelNegative", "level -40 -5 -3", {}},
    {"LevelIncrementFractionFarTooLong", "level 0 1 " + kHuge + "." + Repeat("9", 5000), {}},
    {"LevelNotNumbers", "level forty five zero", {"Error (unknown command): forty"}},
    {"TimeFarOutOfRange", "time " + kHuge, {}},
    {"TimeNegative", "time -" + kHuge, {}},
    {"OtimOutOfRange", "otim " + kHuge + "\notim -" + kHuge, {}},
    {"StFarOutOfRange", "st " + kHuge, {}},
    {"StNegative", "st -" + kHuge, {}},
    {"SdOutOfRangeUnderXboard", "sd " + kHuge + "\nsd -" + kHuge, {}},
    {"SfdOutOfRangeUnderXboard", "sfd " + kHuge, {}},
    {"SdFarOutOfRange", "sd " + kHuge, {"MAXDEPTH 44"}, Then::kKeepsGame, Console()},
    {"SdNegative", "sd -" + kHuge, {"MAXDEPTH 1\n"}, Then::kKeepsGame, Console()},
    {"DepthFarOutOfRange", "Depth " + kHuge, {"MAXDEPTH 44"}, Then::kKeepsGame, Console()},
    {"DEPTHNegative", "DEPTH -7", {"MAXDEPTH 1\n"}, Then::kKeepsGame, Console()},
    {"SfdNegative", "sfd -5", {"MAXDEPTH 1\n"}, Then::kKeepsGame, Console()},
    {"SdNotANumber", "sd ten", {"MAXDEPTH 2\n"}, Then::kKeepsGame, Console()},

    // A command whose argument is missing says so, and the next line is a
    // command of its own, never the argument.
    {"ArgumentsMissingAtTheEndOfTheLine",
     "lpf\nping 1\nsd\nping 2\nst\nping 3\ntime\nping 4\notim\nping 5\nlevel\nping 6\n"
     "perft\nping 8\nname\nping 9\nrating\nping 10\nprotover\nping 11\n"
     "memory\nping 12\naccepted\nping 13\nping\nping 14",
     {"Error (missing argument): lpf\npong 1\nError (missing argument): sd\npong 2\n"
      "Error (missing argument): st\npong 3\nError (missing argument): time\npong 4\n"
      "Error (missing argument): otim\npong 5\nError (missing argument): level\npong 6\n"
      "Error (missing argument): perft\npong 8\n"
      "Error (missing argument): name\npong 9\nError (missing argument): rating\npong 10\n"
      "Error (missing argument): protover\npong 11\nError (missing argument): memory\npong 12\n"
      "Error (missing argument): accepted\npong 13\nError (missing argument): ping\npong 14\n"}},
    {"LpfWithoutAFileNameAtTheConsole", "lpf\nping 5", {"Error (missing argument): lpf\n", "pong 5\n"},
     Then::kKeepsGame, Console()},
    {"PerftDepthOutOfRange", "perft 13\nperft 0\nperft -1\nperft two",
     {"Error (perft depth must be 1 to 12): perft 13\n", "Error (perft depth must be 1 to 12): perft 0\n",
      "Error (perft depth must be 1 to 12): perft -1\n", "Error (perft depth must be 1 to 12): perft two\n"},
     Then::kKeepsGame, Console(), {}, 0, {"Nodes searched"}},

    // The commands of a GUI of version 2 with arguments out of range or
    // malformed, and analysis commands out of place. A malformed field of
    // "level" is left to be read as a word of its own.
    {"MemoryZero", "protover 2\nmemory 0", {}},
    {"StMinusOne", "protover 2\nst -1", {}},
    {"StInExponentForm", "protover 2\nst 1e9", {"Error (unknown command): e9"}},
    {"SdMinusFive", "protover 2\nsd -5", {}},
    {"LevelSecondsMissing", "protover 2\nlevel 40 5: 0", {}},
    {"LevelMinutesMissing", "protover 2\nlevel 40 :30 0", {"Error (unknown command): :30"}},
    {"LevelSecondsNotANumber", "protover 2\nlevel 40 5:xx 0", {"Error (unknown command): xx"}},
    {"LevelThreeClockFields", "protover 2\nlevel 40 5:30:10 0", {"Error (unknown command): :10"}},
    {"LevelCutShort", "protover 2\nlevel 40 5", {}},
    {"AnalyzeInForceMode", "protover 2\nforce\nanalyze\n.\nexit", {"stat01: "}},
    {"ExitOutsideAnalysis",
     "protover 2\nexit\nexit",
     {},
     Then::kKeepsGameMoves,
     {"xboard", "-sd", "2"},
     {},
     0,
     {"stat01"}},

    // Switches with values far out of range, negative, or missing.
    {"FdSwitchFarOutOfRange", "quit", {"MAXDEPTH = 44\n"}, Then::kNothingMore, {"-fd", kHuge}},
    {"FdSwitchNegative", "go", {}, Then::kMoves, {"xboard", "-fd", "-" + kHuge}},
    {"SdSwitchNegative", "quit", {"MAXDEPTH = 1\n"}, Then::kNothingMore, {"-sd", "-" + kHuge}},
    {"StSwitchFarOutOfRange", "go", {}, Then::kMoves, {"xboard", "-st", kHuge, "-sd", "2"}},
    {"StSwitchNegative", "go", {}, Then::kMoves, {"xboard", "-st", "-" + kHuge, "-sd", "2"}},
    {"TcSwitchFarOutOfRange", "go", {}, Then::kMoves, {"xboard", "-tc", kHuge, "-sd", "2"}},
    {"TcSwitchNegative", "go", {}, Then::kMoves, {"xboard", "-tc", "-" + kHuge}},
    {"SwitchWithoutValue", "go", {}, Then::kMoves, {"xboard", "-sd", "2", "-tc"}},

    // Positions no game can reach.
    {"SetboardSeventeenQueens",
     "setboard QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/K6k w - -",
     {"Error (illegal position): White has more than 15 pieces besides the king"},
     Then::kKeepsGameNoGo},
    {"SetboardNoKing",
     "setboard 8/8/8/8/8/8/8/8 w - -",
     {"Error (illegal position): White must have exactly one king"},
     Then::kKeepsGameNoGo},
    {"SetboardTwoWhiteKings",
     "setboard KK6/8/8/8/8/8/8/7k w - -",
     {"Error (illegal position): White must have exactly one king"},
     Then::kKeepsGameNoGo},
    {"SetboardTwoBlackKings",
     "setboard 4k3/8/8/8/8/8/8/K3k3 w - -",
     {"Error (illegal position): Black must have exactly one king"},
     Then::kKeepsGameNoGo},
    {"SetboardPawnOnLastRank",
     "setboard P3k3/8/8/8/8/8/8/4K3 w - -",
     {"Error (illegal position): a pawn stands on the first or last rank"},
     Then::kKeepsGameNoGo},
    {"SetboardEmpty",
     "setboard",
     {"Error (illegal position): no position given"},
     Then::kKeepsGameNoGo},
    {"SetboardBlanks",
     "setboard   \t  ",
     {"Error (illegal position): no position given"},
     Then::kKeepsGameNoGo},
    {"SetboardSideNotToMoveInCheck",
     "setboard 4k3/8/8/8/8/8/4R3/4K3 w - -",
     {"Error (illegal position): the side not to move is in check"},
     Then::kKeepsGameNoGo},
    {"SetboardWords",
     "setboard hello world",
     {"Error (illegal position): unexpected character"},
     Then::kKeepsGameNoGo},

    // Moves that cannot be played in the game's position.
    {"MoveForTheWrongSide", "d7d5", {"Illegal move: d7d5"}},
    {"MoveFromAnEmptySquare", "e3e4", {"Illegal move: e3e4"}},
    {"MoveOffTheBoardByRank", "h8h9\na0a1", {"Illegal move: h8h9", "Illegal move: a0a1"}},
    {"MoveOffTheBoardByFile", "i2i4", {"Error (unknown command): i2i4"}},
    {"MoveThroughAPiece", "a1a3", {"Illegal move: a1a3"}},
    {"CastlingThroughPieces", "e1g1", {"Illegal move: e1g1"}},
    {"HalfAMove", "e2", {"Illegal move: e2"}},

    // Files that are missing, empty or broken.
    {"LpfMissingFile", "lpf nothere.fen", {"ERROR: opening file nothere.fen"}},
    {"LpfEmptyFile",
     "lpf empty.fen",
     {"Error (empty position file)"},
     Then::kKeepsGameMoves,
     {"xboard", "-sd", "2"},
     {{"empty.fen", ""}}},
    {"LpfBrokenPosition",
     "lpf broken.fen",
     {"Error (illegal position): White must have exactly one king"},
     Then::kKeepsGameMoves,
     {"xboard", "-sd", "2"},
     {{"broken.fen", "KK6/8/8/8/8/8/8/7k w - -\n"}}},
    {"LpfBinaryFile",
     "lpf binary.fen",
     {"Error (illegal position): "},
     Then::kKeepsGameMoves,
     {"xboard", "-sd", "2"},
     {{"binary.fen", "\0\xff\x01\n\x02"s}}},
    {"LpfSwitchMissingFile",
     "quit",
     {"ERROR: opening file nothere.fen\n"},
     Then::kNothingMore,
     {"-lpf", "nothere.fen"},
     {},
     1},
    {"LpfSwitchBrokenPosition",
     "go",
     {"Error (illegal position): "},
     Then::kMoves,
     {"xboard", "-sd", "2", "-lpf", "broken.fen"},
     {{"broken.fen", "8/8/8 w - -\n"}}},
    {"TsSwitchMissingFile",
     "quit",
     {"ERROR: opening file nothere.epd\n"},
     Then::kNothingMore,
     {"-ts", "nothere.epd"},
     {},
     1},
    {"TestSuiteOfBrokenLines",
     "",
     {"Position #7\n", "Positions not judged 4\n", "Total Correct 3  Total Mistaken 0\n"},
     Then::kNothingMore,
     {"-ts", "suite.epd", "-fd", "2"},
     {{"suite.epd", kBrokenSuite}},
     0,
     {"Position #8"}},
    {"BookOfBrokenLines",
     "go",
     {},
     Then::kMoves,
     {"xboard", "-sd", "2"},
     {{"opening.epd", kBrokenBook}}},
    {"BookOfBinary",
     "go",
     {},
     Then::kMoves,
     {"xboard", "-sd", "2"},
     {{"opening.epd", "\0\x01\xff\n\n\x7f;e\0"s}}},

    // Position files and test suites that are not regular files (a pipe
    // nobody writes to, a directory, a device that never ends), or whose
    // lines run far beyond any position.
    {.name = "LpfEndlessDevice",
     .input = "lpf /dev/zero",
     .says = {"ERROR: opening file /dev/zero: not a regular file\n"}},
    {.name = "LpfPipe",
     .input = "lpf pipe",
     .says = {"ERROR: opening file pipe: not a regular file\n"},
     .prepare = Pipe("pipe")},
    {.name = "LpfDirectory",
     .input = "lpf .",
     .says = {"ERROR: opening file .: not a regular file\n"}},
    {.name = "LpfLinkToAnEndlessDevice",
     .input = "lpf zero.fen",
     .says = {"ERROR: opening file zero.fen: not a regular file\n"},
     .prepare = Link("zero.fen", "/dev/zero")},
    {.name = "LpfOverLongLine",
     .input = "lpf long.fen",
     .says = {kTooLong},
     .files = {{"long.fen", kPaddedLine + "\n"}}},
    {.name = "LpfSwitchEndlessDevice",
     .input = "quit",
     .says = {"ERROR: opening file /dev/zero: not a regular file\n"},
     .then = Then::kNothingMore,
     .args = {"-lpf", "/dev/zero"},
     .status = 1},
    {.name = "TsSwitchPipe",
     .input = "quit",
     .says = {"ERROR: opening file pipe: not a regular file\n"},
     .then = Then::kNothingMore,
     .args = {"-ts", "pipe"},
     .status = 1,
     .prepare = Pipe("pipe")},
    {.name = "TsSwitchDirectory",
     .input = "quit",
     .says = {"ERROR: opening file .: not a regular file\n"},
     .then = Then::kNothingMore,
     .args = {"-ts", "."},
     .status = 1},
    {.name = "TestSuiteWithAnOverLongLine",
     .input = "",
     .says = {"Position #2\n" + kTooLong, "Position #3\n", "Positions not judged 1\n",
              "Total Correct 2  Total Mistaken 0\n"},
     .then = Then::kNothingMore,
     .args = {"-ts", "suite.epd", "-fd", "2"},
     .files = {{"suite.epd", "4k3/8/8/8/8/8/8/4K3 w - - bm " + kKingMoves + ";\n" + kPaddedLine +
                                 "\n4k3/8/8/8/8/8/8/4K3 w - - bm " + kKingMoves + ";\n"}},
     .neverSays = {"Position #4"}},

    // A book that is not a regular file: a pipe nobody writes to, a device
    // that never ends. The engine passes it over for its other name.
    {.name = "BookIsAPipe",
     .input = "go",
     .then = Then::kMoves,
     .files = {{"Opening.epd", testing::ShippedBook()}},
     .withBook = false,
     .prepare = Pipe("opening.epd")},
    {.name = "BookIsAnEndlessDevice",
     .input = "go",
     .then = Then::kMoves,
     .files = {{"Opening.epd", testing::ShippedBook()}},
     .withBook = false,
     .prepare = Link("opening.epd", "/dev/zero")},
    {"NoBook",
     "quit",
     {"failure reading opening.epd\n"},
     Then::kNothingMore,
     {"xboard"},
     {},
     1,
     {},
     false},

    // Standard input closed in the middle of a command.
    {"EndInsideLevel", "level 40", {}, Then::kInputEnds},
    {"EndInsideTime", "time", {}, Then::kInputEnds},
    {"EndInsideSetboard", "setboard 4k3/8/8", {"Error (illegal position): "}, Then::kInputEnds},
    {"EndInsideLpf", "lpf", {}, Then::kInputEnds},
    {"EndInsideName", "name", {}, Then::kInputEnds},
    {"EndInsideAMove", "e2e", {"Illegal move: e2e"}, Then::kInputEnds},
    {"EndInsideAToken", "dumpw", {}, Then::kInputEnds},
    {"EndAfterGo", "go", {}, Then::kInputEndsMoves},

    // "white" hands the move to White while Black stands in check: the engine
    // must not take the king, nor crash trying, but answer the check.
    {"WhiteToMoveWithBlackInCheck",
     "new\nforce\ne2e4\nf7f6\nd1h5\nforce\nwhite\ngo",
     {},
     Then::kMoves,
     {"xboard", "-sd", "2"},
     {},
     0,
     {},
     true,
     {"e2e4", "f7f6", "d1h5"}},

    // A clock of a million seconds, or the longest search time, with one move
    // per control: the budget of the next move must not overflow.
    {"MoveBudgetAfterTheLongestSearchTime", "level 1 0 0\nst 100000\ngo", {}, Then::kMoves},
    {"MoveBudgetOfAHugeClock",
     "level 1 0 0\ntime 100000000\ne2e4",
     {},
     Then::kMoves,
     {"xboard", "-sd", "2"},
     {},
     0,
     {},
     true,
     {"e2e4"}},

    // A GUI hands the engine a game with Black to move: the engine must play
    // Black's move.
    {"GoAfterAnOddNumberOfForcedMoves",
     "new\nforce\ne2e4\ngo",
     {},
     Then::kMoves,
     {"xboard", "-sd", "2"},
     {},
     0,
     {},
     true,
     {"e2e4"}},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, IsAbsorbed) {
    const HostileCase& c = GetParam();
    const bool refusesGo = c.then == Then::kKeepsGameNoGo;
    const bool keeps = c.then == Then::kKeepsGame || c.then == Then::kKeepsGameMoves || refusesGo;
    const bool ends = c.then == Then::kInputEnds || c.then == Then::kInputEndsMoves;
    const bool moves = c.then == Then::kKeepsGameMoves || c.then == Then::kMoves ||
                       c.then == Then::kInputEndsMoves;

    // 1. The case's input, inside a game when it is about one.
    EngineOptions options;
    options.args = c.args;
    options.files = c.files;
    options.withBook = c.withBook;
    options.prepare = c.prepare;
    options.timeoutSeconds = 60;
    if (keeps)
        options.input = OpeningInput() + kProbe + c.input + "\n" + kProbe +
                        (moves || refusesGo ? "go\n" : "") + "quit\n";
    else if (ends)
        options.input = OpeningInput() + c.input;
    else
        options.input = c.input + "\nquit\n";
    EngineRun run = testing::RunEngine(options);

    // 2. It ends by itself, as it should, without a sanitizer's report.
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    if (c.status == 0) {
        EXPECT_NE(run.out.find("Bye, Thanks for the match.\n"), std::string::npos);
    }

    // 3. The messages a person needs.
    for (const std::string& text : c.says)
        EXPECT_NE(run.out.find(text), std::string::npos) << "missing: " << text << "\n" << run.out;
    for (const std::string& text : c.neverSays)
        EXPECT_EQ(run.out.find(text), std::string::npos) << "unexpected: " << text;

    // 4. The game reads the same before and after.
    if (keeps) {
        std::vector<std::string> probes = ProbeOutputs(run.out);
        ASSERT_EQ(probes.size(), 2u) << run.out;
        EXPECT_EQ(probes[0], probes[1]);
    }

    // 5. The engine goes on with a legal move.
    if (moves) {
        std::string move = LastMove(run.out);
        ASSERT_FALSE(move.empty()) << run.out;
        testing::ReplayStart();
        if (keeps || ends) {
            for (const std::string& m : kOpening) ASSERT_TRUE(testing::ReplayMove(m));
        }
        for (const std::string& m : c.playedBefore) ASSERT_TRUE(testing::ReplayMove(m));
        EXPECT_TRUE(testing::ReplayMove(move)) << "illegal move " << move;
    }

    // 5. Or, from a position the GUI sent and the engine refused, none.
    if (refusesGo) {
        EXPECT_EQ(LastMove(run.out), "") << run.out;
        EXPECT_NE(run.out.find("Error (illegal position): go\n"), std::string::npos) << run.out;
    }

    // 6. Nothing written but the engine's logs beside what the case put there.
    std::set<std::string> allowed = {"depth.log", "trace.log"};
    if (c.withBook) allowed.insert("opening.epd");
    for (const auto& [name, text] : c.files) allowed.insert(name);
    for (const auto& [name, text] : run.files) EXPECT_TRUE(allowed.count(name)) << "wrote " << name;
    for (const auto& [name, text] : c.files) EXPECT_EQ(run.files[name], text) << name << " changed";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The same under UCI: bad option values, and search commands out of turn.
// After each case the engine must still answer every "isready" and every
// "go" exactly once, and play a legal move in the game that follows.
// ---------------------------------------------------------------------------

struct UciHostileCase {
    const char* name;
    std::string input;               // lines after "uci"
    std::vector<std::string> says;   // texts the engine must print
};

void PrintTo(const UciHostileCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<UciHostileCase> kUciCases = {
    {"HashMinusOne", "setoption name Hash value -1", {"info string Hash is a number from 1 to 4096; 1 taken\n"}},
    {"HashFarTooLarge",
     "setoption name Hash value 99999999",
     {"info string Hash is a number from 1 to 4096; 4096 taken\n"}},
    {"HashNotANumber", "setoption name Hash value abc", {"info string Hash needs a whole number from 1 to 4096\n"}},
    {"HashNotAWholeNumber",
     "setoption name Hash value 1e3\nsetoption name Hash value 2.5\nsetoption name Hash value 64MB",
     {"info string Hash needs a whole number from 1 to 4096\ninfo string Hash needs a whole number from 1 to 4096\n"
      "info string Hash needs a whole number from 1 to 4096\n"}},
    {"HashWithoutValue",
     "setoption name Hash\nsetoption name Hash value",
     {"info string Hash needs a whole number from 1 to 4096\ninfo string Hash needs a whole number from 1 to 4096\n"}},
    {"OptionsWithoutValues",
     "setoption name Move Overhead value\nsetoption name OwnBook\nsetoption name Threads value 0",
     {"info string Move Overhead needs a whole number from 0 to 5000\n", "info string OwnBook is true or false\n",
      "info string Threads is a number from 1 to 1; 1 taken\n"}},
    {"SetoptionWithoutName", "setoption\nsetoption name\nsetoption value 3", {"info string unknown option"}},
    {"HashResizedDuringASearch",
     "setoption name OwnBook value false\ngo infinite\nsetoption name Hash value 1\n"
     "setoption name Hash value 64\nsetoption name Hash value 99999999\nisready\nstop",
     {"readyok\n"}},
    {"GoPonderWithoutAPosition", "go ponder\nponderhit", {}},
    {"GoPonderStoppedWithoutAPosition", "go ponder\nstop\nstop", {}},
    {"PonderhitWithoutPonder", "ponderhit\ngo depth 1\nponderhit", {}},
    {"StopTwice", "go infinite\nstop\nstop", {}},
    {"StopWithoutASearch", "stop", {}},
};

class HostileUciInput : public ::testing::TestWithParam<UciHostileCase> {};

// Lines of a text that begin with a word.
int LinesStartingWith(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        if (line == word || line.rfind(word + " ", 0) == 0) count++;
    return count;
}

TEST_P(HostileUciInput, IsAbsorbed) {
    const UciHostileCase& c = GetParam();
    EngineOptions options;
    options.input = "uci\n" + c.input +
                    "\nisready\nposition startpos moves e2e4 e7e5\ngo depth 2\nisready\nquit\n";
    options.timeoutSeconds = 60;
    EngineRun run = testing::RunEngine(options);

    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    for (const std::string& text : c.says)
        EXPECT_NE(run.out.find(text), std::string::npos) << "missing: " << text << "\n" << run.out;

    // One answer to every question, none to anything else.
    EXPECT_EQ(LinesStartingWith(run.out, "readyok"), LinesStartingWith(options.input, "isready"))
        << run.out;
    EXPECT_EQ(LinesStartingWith(run.out, "bestmove"), LinesStartingWith(options.input, "go"))
        << run.out;

    // The last answer is a legal move of the game given last.
    std::istringstream lines(run.out);
    std::string line, best;
    while (std::getline(lines, line))
        if (line.rfind("bestmove ", 0) == 0) best = line.substr(9, line.find(' ', 9) - 9);
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("e2e4") && testing::ReplayMove("e7e5"));
    EXPECT_TRUE(testing::ReplayMove(best)) << "illegal move " << best << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileUciInput, ::testing::ValuesIn(kUciCases),
                         [](const ::testing::TestParamInfo<UciHostileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmorant
