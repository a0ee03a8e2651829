// The engine binary with its book: where it finds the book, what it says
// without one, and how it plays from it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "book/book.h"
#include "book/opening_lines.h"
#include "engine_run.h"

namespace velmorant {
namespace {

namespace fs = std::filesystem;
using testing::EngineOptions;
using testing::EngineRun;
using testing::RunEngine;

// The first moves the book answers, each with the replies its lines give.
std::map<std::string, std::set<std::string>> BookReplies() {
    std::string lines =
        testing::ReadFile(std::string(VELMORANT_SOURCE_DIR) + "/tools/opening_lines.txt");
    std::map<std::string, std::set<std::string>> replies;
    for (const OpeningLine& line : ParseOpeningLines(lines))
        replies[line.moves[0]].insert(line.moves[1]);
    return replies;
}

const char* kCommonFirstMoves[] = {"e2e4", "d2d4", "c2c4", "g1f3"};

// A new game for every first move, each answered by the engine; then a game
// in which the engine moves first.
std::string OneGamePerFirstMove() {
    std::string input;
    for (const char* first : kCommonFirstMoves) input += std::string("new\n") + first + "\n";
    return input + "new\ngo\nquit\n";
}

// Whether a book is installed where any engine would find it.
bool BookInstalled() {
    for (const std::string& path : BookCandidatePaths())
        if (fs::path(path).is_absolute() && fs::exists(path)) return true;
    return false;
}

TEST(BookEngine, AnswersTheCommonFirstMovesFromTheBookUnderXboard) {
    EngineOptions options;
    options.args = {"xboard", "-fd", "3"};
    options.input = OneGamePerFirstMove();
    EngineRun run = RunEngine(options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    std::map<std::string, std::set<std::string>> replies = BookReplies();
    static const std::regex kMove(R"(\n1\. \.\.\. ([a-h][1-8][a-h][1-8])\n)");
    std::vector<std::string> played;
    for (std::sregex_iterator m(run.out.begin(), run.out.end(), kMove), end; m != end; ++m)
        played.push_back((*m)[1]);
    ASSERT_EQ(played.size(), 5u) << run.out;
    for (int k = 0; k < 4; k++) {
        EXPECT_TRUE(replies[kCommonFirstMoves[k]].count(played[k]))
            << kCommonFirstMoves[k] << " answered with " << played[k];
    }
    EXPECT_TRUE(replies.count(played[4])) << "first move " << played[4];

    // Book moves are played without a search.
    ASSERT_TRUE(run.files.count("depth.log"));
    EXPECT_EQ(run.files.at("depth.log").find("searched depth"), std::string::npos);
    EXPECT_EQ(run.files.at("depth.log").find("FixedDepth"), std::string::npos);
}

TEST(BookEngine, AnswersTheCommonFirstMovesFromTheBookAtTheConsole) {
    EngineOptions options;
    options.args = {"-fd", "3"};
    options.input = OneGamePerFirstMove();
    EngineRun run = RunEngine(options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // Every move shows as "From: a   To: b" and the move; the engine's reply
    // follows each first move.
    std::map<std::string, std::set<std::string>> replies = BookReplies();
    static const std::regex kShown(R"(From: \d+   To: \d+\n([a-h][1-8][a-h][1-8]))");
    std::vector<std::string> shown;
    for (std::sregex_iterator m(run.out.begin(), run.out.end(), kShown), end; m != end; ++m)
        shown.push_back((*m)[1]);
    ASSERT_EQ(shown.size(), 9u) << run.out;
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(shown[2 * k], kCommonFirstMoves[k]);
        EXPECT_TRUE(replies[kCommonFirstMoves[k]].count(shown[2 * k + 1]))
            << kCommonFirstMoves[k] << " answered with " << shown[2 * k + 1];
    }
    EXPECT_TRUE(replies.count(shown[8])) << "first move " << shown[8];
    ASSERT_TRUE(run.files.count("depth.log"));
    EXPECT_EQ(run.files.at("depth.log").find("searched depth"), std::string::npos);
}

// The move number of the first searched move in a depth log, or 0.
int FirstSearchedMove(const std::string& log) {
    std::smatch m;
    static const std::regex kSearched(R"(move# (\d+)  searched depth)");
    return std::regex_search(log, m, kSearched) ? std::stoi(m[1]) : 0;
}

TEST(BookEngine, LeavesTheBookWithinTheFirstMoves) {
    // Playing both sides, the engine follows its book to the end of a line
    // (16 half-moves at most) and then searches.
    EngineOptions selfPlay;
    selfPlay.args = {"-fd", "2"};
    for (int i = 0; i < 24; i++) selfPlay.input += "go\n";
    selfPlay.input += "quit\n";
    EngineRun run = RunEngine(selfPlay);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    int first = FirstSearchedMove(run.files["depth.log"]);
    EXPECT_GT(first, 1) << run.files["depth.log"];
    EXPECT_LE(first, 9) << run.files["depth.log"];

    // An opponent who leaves the book sends the engine to its search at once.
    EngineOptions offBook;
    offBook.args = {"xboard", "-fd", "2"};
    offBook.input = "new\ne2e4\na2a3\nquit\n";
    run = RunEngine(offBook);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(FirstSearchedMove(run.files["depth.log"]), 2) << run.files["depth.log"];
}

TEST(BookEngine, WithoutABookTheEngineStops) {
    if (BookInstalled()) GTEST_SKIP() << "a book is installed for every engine";
    EngineOptions options;
    options.withBook = false;
    options.input = "quit\n";
    EngineRun run = RunEngine(options);
    EXPECT_EQ(run.status, 1);
    // The message, and one line saying where the book was looked for.
    EXPECT_EQ(run.out.rfind("failure reading opening.epd\nlooked for opening.epd and Opening.epd "
                            "in the working directory, ",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(testing::CountOccurrences(run.out, "\n"), 2) << run.out;
    EXPECT_FALSE(run.files.count("depth.log"));
}

TEST(BookEngine, FindsTheBookUnderItsOtherNameAndSaysWhatItSkipped) {
    EngineOptions options;
    options.withBook = false;
    options.files["Opening.epd"] = testing::ShippedBook() + "not a position; ce 5\n";
    options.args = {"xboard", "-fd", "3"};
    options.input = "new\ne2e4\nquit\n";
    EngineRun run = RunEngine(options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\n1. ... "), std::string::npos) << run.out;
    EXPECT_EQ(run.files["depth.log"].find("searched depth"), std::string::npos);
    EXPECT_EQ(testing::CountOccurrences(run.err, "skipped 1 malformed line"), 1) << run.err;
}

TEST(BookEngine, FindsTheBookBesideTheProgramOrUnderItsPrefix) {
    // The program in <prefix>/bin, started from another directory as a GUI
    // does, with its book beside it or where an install under that prefix
    // puts it; with neither, it names the places it looked in.
    const char* layouts[] = {"bin/opening.epd", "share/velmorant/opening.epd", nullptr};
    for (const char* book : layouts) {
        if (!book && BookInstalled()) continue;
        char pattern[] = "/tmp/velmorant-prefix-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fs::path root = fs::canonical(pattern);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share" / "velmorant");
        fs::create_directory(root / "wd");
        fs::copy_file(VELMORANT_BINARY, root / "bin" / "velmorant");
        if (book) std::ofstream(root / book) << testing::ShippedBook();
        std::ofstream(root / "in") << "new\ne2e4\nquit\n";

        std::string command = "cd '" + (root / "wd").string() +
                              "' && ../bin/velmorant xboard -fd 3 < ../in > ../out 2>&1";
        int status = std::system(command.c_str());
        std::string out = testing::ReadFile((root / "out").string());
        std::string log = testing::ReadFile((root / "wd" / "depth.log").string());
        fs::remove_all(root);

        const std::string layout = book ? book : "no book";
        if (book) {
            EXPECT_EQ(status, 0) << layout << out;
            EXPECT_NE(out.find("\n1. ... "), std::string::npos) << layout << out;
            EXPECT_EQ(log.find("searched depth"), std::string::npos) << layout << log;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 1) << out;
            EXPECT_NE(out.find("failure reading opening.epd\nlooked for opening.epd and "
                               "Opening.epd in the working directory, " +
                               (root / "bin").string() + ", " +
                               (root / "share" / "velmorant").string() + " and "),
                      std::string::npos)
                << out;
        }
    }
}

}  // namespace
}  // namespace velmorant
