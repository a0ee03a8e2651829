#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/board.h"
#include "board/hash.h"
#include "board/setup.h"
#include "book/book.h"
#include "book_fixture.h"
#include "position_check.h"

namespace velmorant {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";

// The key pair a position has with its own side to move and rights.
void KeysOf(const char* fen, std::uint64_t& key1, std::uint64_t& key2) {
    testing::SetUpPosition(fen);
    PositionHash(SideToMove, CastleMaskFromRights(), key1, key2);
}

std::uint64_t StoredKey1(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][1]) << 32 | BookKeys[line][0];
}
std::uint64_t StoredKey2(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][3]) << 32 | BookKeys[line][2];
}

// The book line a position is found under, or -1.
int Find(const char* fen) {
    std::uint64_t key1, key2;
    KeysOf(fen, key1, key2);
    return BookTreeFind(key1, key2);
}

TEST(BookLineValue, ReadsTheNumberAfterTheFirstEAfterTheFirstSemicolon) {
    struct Case {
        const char* line;
        bool found;
        int value;
    } cases[] = {
        {"x b KQkq - bm e5; ce 20;", true, 20},  // the 'e' of ce, not of "bm e5"
        {"x w - - acd 4; ce -35;", true, -35},
        {"x w - - ;e25", true, 25},
        {"x w - - ; e \t +7 pawns", true, 7},
        {"x w - - ; ce;", true, 0},  // no digits
        {"x w - - ; e 12abc 99", true, 12},
        {"x w - - ; e 99999999999999", true, INT_MAX},
        {"x w - - ; e -99999999999999", true, INT_MIN},
        {"x w - - ce 20", false, 0},        // no ';'
        {"x w - - ce 20; id 3", false, 0},  // no 'e' after the ';'
    };
    for (const auto& c : cases) {
        int value = 12345;
        EXPECT_EQ(BookLineValue(c.line, value), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST_F(BookFixture, StoresTheKeysOfTheLinePositionAndItsValue) {
    // 1. e4 with Black to move: the value is the one of "ce".
    LoadBookText(std::string(kAfterE4) + " bm e5; ce 20;\n");
    ASSERT_EQ(BookCount, 1);
    std::uint64_t key1, key2;
    testing::SetUpPosition(kAfterE4);
    PositionHash(kBlack, 15, key1, key2);
    EXPECT_EQ(StoredKey1(0), key1);
    EXPECT_EQ(StoredKey2(0), key2);
    EXPECT_EQ(BookValues[0], 20);

    // A book of one line is the root alone, standing for that line.
    ASSERT_NE(BookRoot, nullptr);
    EXPECT_EQ(BookRoot->index, 0);
    EXPECT_EQ(BookRoot->left, nullptr);
    EXPECT_EQ(BookRoot->right, nullptr);
    EXPECT_EQ(BookTreeFind(key1, key2), 0);
    EXPECT_EQ(Find(kStart), -1);
}

TEST_F(BookFixture, SideToMoveAndCastlingFieldsGiveDifferentKeys) {
    const char* fens[] = {
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
        "r3k2r/8/8/8/8/8/8/R3K2R w Kkq -",
        "r3k2r/8/8/8/8/8/8/R3K2R w - -",
    };
    std::string text;
    for (const char* fen : fens) text += std::string(fen) + " ; e 1\n";
    LoadBookText(text);
    ASSERT_EQ(BookCount, 4);
    for (int a = 0; a < 4; a++) {
        for (int b = a + 1; b < 4; b++) {
            EXPECT_TRUE(StoredKey1(a) != StoredKey1(b) || StoredKey2(a) != StoredKey2(b))
                << fens[a] << " / " << fens[b];
        }
    }
    // The side to move changes key 1 alone.
    EXPECT_NE(StoredKey1(0), StoredKey1(1));
    EXPECT_EQ(StoredKey2(0), StoredKey2(1));
}

TEST_F(BookFixture, TheFirstLineOfAPositionWins) {
    LoadBookText(std::string(kAfterE4) + " ; e 7\n" + kStart + " ; e 3\n" + kAfterE4 +
                 " ; e -50\n");
    EXPECT_EQ(BookCount, 3);
    EXPECT_EQ(BookSkippedLines, 0);
    int line = Find(kAfterE4);
    ASSERT_EQ(line, 0);
    EXPECT_EQ(BookValues[line], 7);
    EXPECT_EQ(Find(kStart), 1);
}

TEST_F(BookFixture, TheTreeFollowsTheFileOrderAndFindsEveryLine) {
    // Positions that differ in one pawn each, so that no two share a key.
    const char* fens[] = {
        "4k3/8/8/8/8/8/P7/4K3 w - -",  "4k3/8/8/8/8/8/1P6/4K3 w - -", "4k3/8/8/8/8/8/2P5/4K3 w - -",
        "4k3/8/8/8/8/8/3P4/4K3 w - -", "4k3/8/8/8/8/8/5P2/4K3 w - -", "4k3/8/8/8/8/8/6P1/4K3 w - -",
        "4k3/8/8/8/8/8/7P/4K3 w - -",
    };
    std::string text;
    for (int i = 0; i < 7; i++) text += std::string(fens[i]) + " ; e " + std::to_string(i) + "\n";
    LoadBookText(text);
    ASSERT_EQ(BookCount, 7);
    EXPECT_EQ(BookRoot->index, 0);
    for (int i = 0; i < 7; i++) EXPECT_EQ(Find(fens[i]), i) << fens[i];

    // Every node sits on the side of its ancestors that its keys call for.
    struct Walk {
        static void Check(const BookNode* node, int& seen) {
            if (!node) return;
            seen++;
            for (const BookNode* child : {node->left, node->right}) {
                if (!child) continue;
                bool before = StoredKey1(child->index) < StoredKey1(node->index) ||
                              (StoredKey1(child->index) == StoredKey1(node->index) &&
                               StoredKey2(child->index) < StoredKey2(node->index));
                EXPECT_EQ(before, child == node->left);
                EXPECT_GT(child->index, node->index);  // inserted later in the file
            }
            Check(node->left, seen);
            Check(node->right, seen);
        }
    };
    int seen = 0;
    Walk::Check(BookRoot, seen);
    EXPECT_EQ(seen, 7);
}

TEST_F(BookFixture, OneMatchingKeyOnThePathEndsTheSearch) {
    // The first line has Black to move, the second the same placement and
    // rights with White to move: their key 2 is the same, so the root stops
    // the search for the second.
    const char* black = "4k3/8/8/8/8/8/4P3/4K3 b - -";
    const char* white = "4k3/8/8/8/8/8/4P3/4K3 w - -";
    LoadBookText(std::string(black) + " ; e 1\n" + white + " ; e 2\n");
    ASSERT_EQ(BookCount, 2);
    EXPECT_EQ(Find(black), 0);
    EXPECT_EQ(Find(white), -1);
    ASSERT_NE(BookRoot->left ? BookRoot->left : BookRoot->right, nullptr);  // it is in the tree
}

TEST_F(BookFixture, SkipsMalformedLinesAndSaysSoOnce) {
    std::string longLine = std::string(kStart) + " ; e 1 " + std::string(150, 'x');
    ASSERT_GT(longLine.size(), 199u);
    std::string fits = std::string(kAfterE4) + " ; e 2 ";
    fits += std::string(199 - fits.size(), 'y');  // exactly 199 characters
    const char* lines[] = {
        "",                                                             // blank
        "   \t",                                                        // blank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ce 5",    // no ';'
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ; id 5",  // no 'e' after it
        longLine.c_str(),
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - ; e 5",   // short rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - ; e 5",           // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - ; e 5",  // side field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w KQkq - ; e 5",  // no white king
        "4k3/8/8/8/8/8/8/4K2r b - - ; e 5",                            // White's king en prise
        "; e 5",
    };
    std::string text = fits + "\n";
    for (const char* line : lines) text += std::string(line) + "\n";
    text += std::string(kStart) + " ; e 3\r\n";  // a line ended by CR LF
    ::testing::internal::CaptureStderr();
    LoadBookText(text);
    std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(BookCount, 2);
    EXPECT_EQ(BookSkippedLines, 11);
    EXPECT_EQ(BookValues[Find(kAfterE4)], 2);
    EXPECT_EQ(BookValues[Find(kStart)], 3);
    EXPECT_NE(err.find("skipped 11 malformed lines"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(BookFixture, AGoodBookSaysNothing) {
    ::testing::internal::CaptureStderr();
    LoadBookText(std::string(kStart) + " ; e 3\n" + kAfterE4 + " ; e 4");  // no final newline
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(BookCount, 2);
    EXPECT_EQ(BookValues[Find(kAfterE4)], 4);
}

TEST_F(BookFixture, KeepsTheFirst800000LinesOfALargerBook) {
    std::string text;
    text.reserve(30u * (kBookSize + 2));
    for (int i = 0; i < kBookSize + 2; i++) text += "4k3/8/8/8/8/8/8/4K3 w - - ;e1\n";
    ::testing::internal::CaptureStderr();
    LoadBookText(text);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(BookCount, kBookSize);
    EXPECT_EQ(BookSkippedLines, 0);
    EXPECT_NE(err.find("more than 800000 positions"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(BookFixture, AnEmptyBookHasARootButNoPosition) {
    LoadBookText(std::string(kStart) + " ; e 3\n");  // leaves line 0 filled
    LoadBookText("");
    EXPECT_EQ(BookCount, 0);
    ASSERT_NE(BookRoot, nullptr);
    EXPECT_EQ(BookRoot->index, 0);
    EXPECT_EQ(Find(kStart), -1);
}

TEST_F(BookFixture, LooksInTheWorkingDirectoryThenBesideTheProgramThenTheDataDirectories) {
    // The working directory, the program's own, the data directory of the
    // prefix it sits under, and the one configured (elsewhere for a test
    // program inside the build tree).
    fs::path self = fs::read_symlink("/proc/self/exe");
    std::vector<std::string> places = BookPlaces();
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], "");
    EXPECT_EQ(places[1], self.parent_path().string());
    EXPECT_EQ(places[2], (self.parent_path().parent_path() / "share" / "velmorant").string());
    EXPECT_TRUE(fs::path(places[3]).is_absolute()) << places[3];

    // Each place with both names of the book, the usual one first.
    std::vector<std::string> paths = BookCandidatePaths();
    ASSERT_EQ(paths.size(), 8u);
    EXPECT_EQ(paths[0], "opening.epd");
    EXPECT_EQ(paths[1], "Opening.epd");
    for (size_t i = 1; i < places.size(); i++) {
        EXPECT_EQ(paths[2 * i], places[i] + "/opening.epd");
        EXPECT_EQ(paths[2 * i + 1], places[i] + "/Opening.epd");
    }

    // The first path that opens is the one read.
    fs::path dir = Scratch();
    std::ofstream(dir / "Opening.epd") << kStart << " ; e 9\n";
    std::ofstream(dir / "later.epd") << kAfterE4 << " ; e 1\n";
    fs::create_directory(dir / "opening.epd");  // a directory is no book
    ASSERT_TRUE(LoadBookFrom({(dir / "missing.epd").string(), (dir / "opening.epd").string(),
                              (dir / "Opening.epd").string(), (dir / "later.epd").string()}));
    EXPECT_EQ(BookCount, 1);
    EXPECT_EQ(BookValues[Find(kStart)], 9);
    EXPECT_FALSE(LoadBookFrom({(dir / "missing.epd").string()}));
    EXPECT_FALSE(LoadBookFile((dir / "missing.epd").string()));
}

TEST_F(BookFixture, RefusesABookThatIsNotARegularFileAndKeepsTheOneItHas) {
    // A pipe would block start-up for ever, /dev/zero would never end. Each
    // load runs in a child that an alarm ends, so a reader that blocks or
    // loops fails the test in place of hanging it.
    fs::path dir = Scratch();
    ASSERT_EQ(mkfifo((dir / "pipe.epd").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.epd");
    fs::create_symlink(dir / "pipe.epd", dir / "link-to-pipe.epd");
    fs::create_symlink("/dev/zero", dir / "link-to-zero.epd");
    const std::string paths[] = {
        (dir / "pipe.epd").string(),         (dir / "folder.epd").string(),       "/dev/zero",
        (dir / "link-to-pipe.epd").string(), (dir / "link-to-zero.epd").string(),
    };
    LoadBookText(std::string(kStart) + " ; e 9\n");
    for (const std::string& path : paths) {
        EXPECT_EXIT(
            {
                alarm(20);
                bool loaded = LoadBookFile(path);
                std::exit(!loaded && BookCount == 1 && Find(kStart) == 0 ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "not a regular file")
            << path;
    }
}

TEST_F(BookFixture, ReadsNoFurtherThanTheLongestBookTheTablesCanHold) {
    // A good line, a line of NULs that runs almost to the byte limit, a good
    // line inside the limit and one beyond it. The file is sparse: its NULs
    // take no disk space.
    const std::string lastInside = std::string(kAfterE4) + " ; e 2\n";
    const std::string beyond = "4k3/8/8/8/8/8/8/4K3 w - - ; e 3\n";
    {
        std::ofstream out(Scratch() / "huge.epd", std::ios::binary);
        out << kStart << " ; e 1\n";
        out.seekp(kBookMaxBytes - 1000);
        out << "\n" << lastInside;
        out.seekp(kBookMaxBytes + 10);
        out << "\n" << beyond;
    }
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadBookFile((Scratch() / "huge.epd").string()));
    std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(BookCount, 2);
    EXPECT_EQ(BookSkippedLines, 1);  // the NULs
    EXPECT_EQ(Find(kStart), 0);
    EXPECT_EQ(Find(kAfterE4), 1);
    EXPECT_EQ(Find("4k3/8/8/8/8/8/8/4K3 w - -"), -1);
    EXPECT_NE(err.find("skipped 1 malformed line\n"), std::string::npos) << err;
    EXPECT_NE(err.find("more than " + std::to_string(kBookMaxBytes) + " bytes"), std::string::npos)
        << err;
}

}  // namespace
}  // namespace velmorant
