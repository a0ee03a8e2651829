// The benchmark switches, the "bench" command and the test-suite runner,
// run through the engine binary.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "engine_run.h"

namespace velmorant {
namespace {

using testing::CountOccurrences;
using testing::EngineRun;

constexpr const char* kSuite1[] = {
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 0",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 0",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 0",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 0",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 0",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 0",
};

// Runs the engine with the shipped book, arguments, input and files.
EngineRun RunWith(const std::vector<std::string>& args, const std::string& input = "",
                  const std::map<std::string, std::string>& files = {}) {
    testing::EngineOptions options;
    options.args = args;
    options.input = input;
    options.files = files;
    return RunEngine(options);
}

// ---------------------------------------------------------------------------
// Reading the output
// ---------------------------------------------------------------------------

// The 64 squares of a FEN placement as letters, a8 first, "-" where empty.
std::string FenSquares(const std::string& fen) {
    std::string squares;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c >= '1' && c <= '8')
            squares.append(c - '0', '-');
        else if (c != '/')
            squares += c;
    }
    return squares;
}

// Every board the engine printed, in the same form: the eight rows that
// follow each "From:" line and the move line under it.
std::vector<std::string> PrintedBoards(const std::string& out) {
    std::vector<std::string> boards;
    for (size_t at = out.find("From: "); at != std::string::npos; at = out.find("From: ", at + 1)) {
        std::istringstream rows(out.substr(at));
        std::string line, squares;
        std::getline(rows, line);
        std::getline(rows, line);
        for (int rank = 0; rank < 8 && std::getline(rows, line); rank++) {
            std::istringstream cells(line);
            std::string cell;
            while (cells >> cell) squares += cell;
        }
        boards.push_back(squares);
    }
    return boards;
}

// Whether after differs from before by one move of the given colour: two to
// four squares changed, and every square that gained a piece holds one of
// the mover's pieces.
bool OneMoveApart(const std::string& before, const std::string& after, bool white) {
    if (before.size() != 64 || after.size() != 64) return false;
    int changed = 0;
    for (int k = 0; k < 64; k++) {
        if (before[k] == after[k]) continue;
        changed++;
        bool upper = after[k] >= 'A' && after[k] <= 'Z';
        if (after[k] != '-' && upper != white) return false;
    }
    return changed >= 2 && changed <= 4;
}

// The number after the last occurrence of a report label; -1 when absent.
long ReportNumber(const std::string& out, const std::string& label) {
    size_t at = out.rfind(label);
    if (at == std::string::npos) return -1;
    return std::stol(out.substr(at + label.size()));
}

void ExpectReport(const EngineRun& run) {
    for (const char* label : {"Time for benchmark = ", "\nNodes searched = ",
                              "Leaf Nodes searched = ", "Transposition Table Hits = "})
        EXPECT_GE(ReportNumber(run.out, label), 0) << label;
    EXPECT_GT(ReportNumber(run.out, "\nNodes searched = "), 0);
    EXPECT_GT(ReportNumber(run.out, "Leaf Nodes searched = "), 0);
    EXPECT_NE(run.out.find("Pawn misses "), std::string::npos);
    EXPECT_NE(run.out.find("  Pawn miss rate = "), std::string::npos);
}

// ---------------------------------------------------------------------------
// Benchmark suites
// ---------------------------------------------------------------------------

TEST(BenchmarkSwitch, SuiteOneSearchesSixPositionsAndReports) {
    EngineRun run = RunWith({"-bench", "-fd", "4"});
    ASSERT_EQ(run.status, 0) << run.out;
    size_t heading = run.out.find("Running benchmark -- There are six positions.\n");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_EQ(CountOccurrences(run.out, "Game Score "), 6);
    ExpectReport(run);
    // The pawn figures follow position 1 and close the report.
    EXPECT_EQ(CountOccurrences(run.out, "Pawn misses "), 2);
    EXPECT_NE(run.out.find("Game Score "), std::string::npos);
    EXPECT_LT(run.out.find("Game Score "), run.out.find("Pawn misses "));

    // Each board shows its position with one move played by the side the
    // FEN text puts on move.
    std::vector<std::string> boards = PrintedBoards(run.out.substr(heading));
    ASSERT_EQ(boards.size(), 6u);
    for (int n = 0; n < 6; n++) {
        std::string fen = kSuite1[n];
        bool white = fen.find(" w ") != std::string::npos;
        EXPECT_TRUE(OneMoveApart(FenSquares(fen), boards[n], white)) << "position " << n + 1 << "\n"
                                                                     << boards[n];
    }
    // Nothing of a game follows: the program ends after the report.
    EXPECT_EQ(run.out.find("Enter Move"), std::string::npos);
}

TEST(BenchmarkSwitch, SuitesTwoToFiveRunTheirPositions) {
    struct Case {
        const char* arg;
        std::vector<std::string> fens;
    } cases[] = {
        {"-bench2", {"8/8/8/4k3/8/8/8/R5K1 w"}},
        {"-bench3",
         {"3k4/8/8/3K4/8/8/3P4/8 b", "8/pk6/R1p5/K1P5/8/8/8/8 w", "8/8/2pp3k/8/1P1P3K/8/8/8 w",
          "8/ppp5/8/PPP3kp/8/6KP/8/8 w"}},
        {"-bench4", {"8/8/8/6k1/8/6K1/P7/8 w"}},
        {"-bench5", {"8/8/8/6k1/8/6K1/P6P/8 w"}},
    };
    for (const Case& c : cases) {
        EngineRun run = RunWith({c.arg, "-fd", "4"});
        ASSERT_EQ(run.status, 0) << c.arg << "\n" << run.out;
        EXPECT_EQ(run.out.find("Running benchmark"), std::string::npos) << c.arg;
        EXPECT_EQ(CountOccurrences(run.out, "Game Score "), static_cast<int>(c.fens.size()))
            << c.arg;
        EXPECT_EQ(CountOccurrences(run.out, "Pawn misses "), 1) << c.arg;
        ExpectReport(run);
        std::vector<std::string> boards = PrintedBoards(run.out);
        ASSERT_EQ(boards.size(), c.fens.size()) << c.arg;
        for (size_t n = 0; n < boards.size(); n++) {
            bool white = c.fens[n].back() == 'w';
            EXPECT_TRUE(OneMoveApart(FenSquares(c.fens[n]), boards[n], white))
                << c.arg << " position " << n + 1 << "\n"
                << boards[n];
        }
    }
}

// The functional fingerprint of the engine: every node that suite 1 searches
// at a fixed depth. A change to what the search or the evaluation does moves
// it; a change to speed alone does not. A commit that means to change it
// gives the new figure in its message.
TEST(BenchmarkSwitch, SignatureAtFixedDepth) {
    constexpr long kSignatureDepth7 = 2354091;
    EngineRun run = RunWith({"-bench", "-fd", "7"});
    ASSERT_EQ(run.status, 0) << run.out;
    long nodes = ReportNumber(run.out, "\nNodes searched = ");
    long leaves = ReportNumber(run.out, "Leaf Nodes searched = ");
    EXPECT_EQ(nodes + leaves, kSignatureDepth7) << "nodes " << nodes << " + leaf nodes " << leaves;
}

// "velmorant bench", as testing frameworks run it: the same figure and a
// speed, on two lines of the form they read and nothing else, and no wait
// for input that never comes (standard input stays open here).
TEST(BenchmarkSwitch, PlainBenchPrintsTheSignatureAndSpeedForTestingFrameworks) {
    testing::EngineProcess engine({"bench"});
    std::string line;
    std::vector<std::string> lines;
    while (engine.ReadLine(line, 120000)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0], "Nodes searched: 2354091");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Nodes/second: [1-9]\d*)"))) << lines[1];
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(BenchCommand, RunsSuiteOneAndTheGameGoesOnFromItsLastPosition) {
    // After the suite Black is still to move in position 6 with its reply
    // played; "go" has the engine move Black again on that board.
    EngineRun run = RunWith({"-fd", "3"}, "bench\ngo\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    size_t heading = run.out.find("Running benchmark -- There are six positions.\n");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_EQ(CountOccurrences(run.out, "Transposition Table Hits = "), 1);
    size_t report = run.out.find("Time for benchmark = ", heading);
    ASSERT_NE(report, std::string::npos);

    std::vector<std::string> suite = PrintedBoards(run.out.substr(heading, report - heading));
    ASSERT_EQ(suite.size(), 6u);
    std::vector<std::string> after = PrintedBoards(run.out.substr(report));
    ASSERT_FALSE(after.empty()) << run.out.substr(report);
    EXPECT_TRUE(OneMoveApart(suite.back(), after.front(), false)) << suite.back() << "\n"
                                                                  << after.front();
    EXPECT_NE(run.out.find("Bye, Thanks for the match."), std::string::npos);
}

// ---------------------------------------------------------------------------
// Test suites
// ---------------------------------------------------------------------------

// What the runner printed for one position: from its "Position #n" line to
// the next one or to the totals.
std::string PositionBlock(const std::string& out, int n) {
    std::string mark = "Position #" + std::to_string(n) + "\n";
    size_t start = out.find(mark);
    if (start == std::string::npos) return "";
    size_t end = out.find("Position #", start + mark.size());
    if (end == std::string::npos) end = out.find("Total Correct", start);
    return out.substr(start, end - start);
}

TEST(TestSuiteSwitch, JudgesEachLineAndTotals) {
    // The first line is longer than a line buffer of 200 characters, with its
    // best move at the end.
    const std::string suite =
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - c0 \"" + std::string(250, 'x') +
        "\"; bm Rd8#; id \"mate in one\";\n"
        "2r4k/6pp/7N/3Q4/8/8/8/7K w - - bm Qg8+; id \"mate in two\";\n"
        "4k3/8/8/3n4/4P3/8/8/4K3 w - - bm exd5; id \"won knight\";\n"
        "6k1/5ppp/8/8/8/8/5PPP/3RR1K1 w - - bm Rd8# Re8#; id \"two mates\";\n"
        "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - bm O-O; id \"castle\";\n"
        "\n"
        "4k3/8/8/8/8/8/8/4K2R w K - id \"no best move\";\n"
        "8/8/8/8/8/8/8/4K3 w - - bm Ke2; id \"no black king\";\n"
        "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - bm Ra1#\n";
    EngineRun run = RunWith({"-ts", "suite.epd", "-fd", "5"}, "", {{"suite.epd", suite}});
    ASSERT_EQ(run.status, 0) << run.out;

    struct Case {
        int number;
        std::vector<std::string> lines;  // each printed in this position's block
    } cases[] = {
        {1, {" color w\n", "Best Move Rd8#\n", "mymove Rd8 is Correct\n"}},
        {2, {"Best Move Qg8+\n", "mymove Qg8 is Correct\n"}},
        {3, {"Best Move exd5\n", "mymove xd5 is Correct\n"}},
        {4, {"Best Move Rd8# Re8#\n", "e8 is Correct\n"}},
        {5, {"White can castle\nBlack can castle\n", "Best Move O-O\n", "is mistaken\n"}},
        {6, {"White can castle\n", "No best move (bm) on this line: not judged\n"}},
        {7, {"Error (illegal position): Black must have exactly one king\n"}},
        {8, {" color b\n", "Best Move Ra1#\n", "mymove Ra1 is Correct\n"}},
    };
    for (const Case& c : cases) {
        std::string block = PositionBlock(run.out, c.number);
        ASSERT_FALSE(block.empty()) << "position " << c.number;
        for (const std::string& line : c.lines)
            EXPECT_NE(block.find(line), std::string::npos)
                << "position " << c.number << " lacks " << line << "\n"
                << block;
    }
    // Positions searched get a thinking line, their limit and their score.
    EXPECT_NE(PositionBlock(run.out, 1).find("ST = 0\n"), std::string::npos);
    // Unplayable lines and lines without a best move are not searched.
    for (int n : {6, 7}) EXPECT_EQ(PositionBlock(run.out, n).find("Game Score"), std::string::npos);
    EXPECT_EQ(run.out.find("Position #9"), std::string::npos);

    const std::string ending =
        "Positions not judged 2\nTotal Correct 5  Total Mistaken 1\nBye, Thanks for the match.\n";
    ASSERT_GE(run.out.size(), ending.size());
    EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending);
}

TEST(TestSuiteSwitch, WithoutATimeEachPositionIsSearchedThreePlies) {
    // Neither -st nor -fd: every position gets one search of three plies,
    // reported as depth 3, a mate in one and a lone king's move included.
    const std::string suite =
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#;\n"
        "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - bm a3;\n"
        "4k3/8/8/3n4/4P3/8/8/4K3 w - - bm exd5;\n"
        "k7/8/8/8/8/8/8/1R5K b - - bm Ka7;\n";
    EngineRun run = RunWith({"-ts", "suite.epd"}, "", {{"suite.epd", suite}});
    ASSERT_EQ(run.status, 0) << run.out;
    static const std::regex kThinking(R"(^(\d+) -?\d+ -?\d+ \d+    [a-h][1-8])");
    for (int n = 1; n <= 4; n++) {
        std::istringstream block(PositionBlock(run.out, n));
        std::vector<std::string> depths;
        std::smatch m;
        for (std::string line; std::getline(block, line);)
            if (std::regex_search(line, m, kThinking)) depths.push_back(m[1]);
        EXPECT_EQ(depths, std::vector<std::string>{"3"}) << "position " << n << "\n" << run.out;
    }
    const std::string& log = run.files["depth.log"];
    EXPECT_EQ(CountOccurrences(log, "searched depth 3\n"), 4) << log;
    EXPECT_EQ(CountOccurrences(log, "searched depth"), 4) << log;
}

TEST(TestSuiteSwitch, EmptySuitePrintsZeroTotals) {
    EngineRun run = RunWith({"-ts", "empty.epd"}, "", {{"empty.epd", ""}});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Position #"), std::string::npos);
    EXPECT_NE(run.out.find("Total Correct 0  Total Mistaken 0\nBye, Thanks for the match.\n"),
              std::string::npos);
}

}  // namespace
}  // namespace velmorant
