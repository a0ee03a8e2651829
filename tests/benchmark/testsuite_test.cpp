// Position files, the best-move field of EPD lines, the judgement of the
// engine's move and the short move text.
#include "driver/testsuite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/setup.h"
#include "driver/benchmark.h"
#include "eval/eval.h"
#include "position_check.h"
#include "search/search.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

// An open temporary file holding text, positioned at its start.
std::FILE* FileWith(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    return file;
}

// Runs LoadPositionFile on a file with the text and returns what it printed.
std::string LoadFromText(const std::string& text) {
    std::FILE* file = FileWith(text);
    ::testing::internal::CaptureStdout();
    LoadPositionFile(file);
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::fclose(file);
    return out;
}

struct SavedPosition {
    BoardSnapshot snapshot;
    SavedPosition() { snapshot.Save(); }
    bool Unchanged() const {
        BoardSnapshot now;
        now.Save();
        return std::memcmp(&now, &snapshot, sizeof now) == 0;
    }
};

// ---------------------------------------------------------------------------
// Position files
// ---------------------------------------------------------------------------

TEST(LoadPositionFile, SetsUpTheFirstLineAndShowsSideAndCastling) {
    struct Case {
        const char* text;
        int side;
        const char* printed;
        int square, piece;  // one square the position must show
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n", kWhite,
         " color w\nWhite can castle\nBlack can castle\n", H1, WROOK},
        {"r3k2r/8/8/8/8/8/8/R3K2R b k -\n", kBlack, " color b\nBlack can castle\n", H8, BROOK},
        {"4k3/8/8/8/8/8/8/4K2R w - -\n", kWhite, " color w\n", E1, WKING},
        // Only the first line counts; a missing newline does not matter.
        {"8/8/8/3k4/8/8/3P4/3K4 b - -\n4k3/8/8/8/8/8/8/4K3 w - -\n", kBlack, " color b\n", D2,
         WPAWN},
        {"8/8/8/3k4/8/8/3P4/3K4 w - -", kWhite, " color w\n", D5, BKING},
        // Windows line ends and blank lines before the position.
        {"\r\n\n4k3/8/8/8/8/8/8/Q3K3 w - -\r\n", kWhite, " color w\n", A1, WQUEEN},
    };
    for (const Case& c : cases) {
        StartNewGame();
        EXPECT_EQ(LoadFromText(c.text), c.printed) << c.text;
        EXPECT_EQ(SideToMove, c.side) << c.text;
        EXPECT_EQ(Board[c.square], c.piece) << c.text;
        EXPECT_EQ(Board[E4], EMPTY) << c.text;
        EXPECT_TRUE(BoardIsOk()) << c.text;
    }
}

TEST(LoadPositionFile, CastlingRightsFollowTheFieldAndThePieces) {
    StartNewGame();
    LoadFromText("r3k2r/8/8/8/8/8/8/R3K2R w Kq -\n");
    EXPECT_EQ(WCastleKingside + WCastleQueenside + WCanCastle, 2);
    EXPECT_EQ(BCastleKingside + BCastleQueenside + BCanCastle, 2);
    EXPECT_EQ(WCastleKingside, 1);
    EXPECT_EQ(BCastleQueenside, 1);

    // A right whose rook has left its corner is not granted.
    StartNewGame();
    EXPECT_EQ(LoadFromText("4k3/8/8/8/8/8/8/4K1R1 w K -\n"), " color w\n");
    EXPECT_EQ(WCanCastle, 0);
}

TEST(LoadPositionFile, EmptyOrUnplayableFilesLeaveThePositionAlone) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"", "Error (empty position file): there is no position to load\n"},
        {"\n  \n\r\n", "Error (empty position file): there is no position to load\n"},
        {"8/8/8/8/8/8/8/4K3 w - -\n",
         "Error (illegal position): Black must have exactly one king\n"},
        {"4k3/8/8/8/8/8/8/4K3 x - -\n",
         "Error (illegal position): the side to move must be w or b\n"},
        {"4k3/8/8/8/8/8/8/4K3\n", "Error (illegal position): the side to move must be w or b\n"},
        {"4k3/8/9/8/8/8/8/4K3 w - -\n",
         "Error (illegal position): unexpected character '9' in the piece placement\n"},
        {"4k3/4Q3/8/8/8/8/8/4K3 w - -\n",
         "Error (illegal position): the side not to move is in check\n"},
    };
    for (const Case& c : cases) {
        StartNewGame();
        LoadFen("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R b KQkq -");
        SavedPosition before;
        EXPECT_EQ(LoadFromText(c.text), c.printed) << c.text;
        EXPECT_TRUE(before.Unchanged()) << c.text;
    }
}

TEST(LoadPositionFile, ALineLongerThanAPositionLineIsRefusedWithoutTouchingTheGame) {
    // A sound position padded with a comment to a given length.
    auto padded = [](size_t length) {
        std::string line = "4k3/8/8/8/8/8/8/Q3K3 w - - c0 \"";
        line += std::string(length - line.size() - 2, 'x') + "\";";
        return line;
    };
    const std::string refused =
        "Error (illegal position): the line is longer than 4096 characters\n";
    struct Case {
        std::string text;
        bool loads;
    } cases[] = {
        {padded(kPositionLineLength) + "\n", true},
        {padded(kPositionLineLength) + "\r\n", true},  // the line end is no part of it
        {padded(kPositionLineLength), true},
        {padded(kPositionLineLength + 1) + "\n", false},
        {padded(kPositionLineLength + 1) + "\r\n", false},
        {"\n  \n" + padded(1 << 22) + "\n4k3/8/8/8/8/8/8/Q3K3 w - -\n", false},
    };
    for (const Case& c : cases) {
        StartNewGame();
        SavedPosition before;
        std::string out = LoadFromText(c.text);
        EXPECT_EQ(out == refused, !c.loads) << c.text.size() << " " << out;
        EXPECT_EQ(before.Unchanged(), !c.loads) << c.text.size();
        if (c.loads) {
            EXPECT_EQ(Board[A1], WQUEEN) << c.text.size();
        }
    }
}

// ---------------------------------------------------------------------------
// Best moves and the judgement
// ---------------------------------------------------------------------------

TEST(BestMoveText, ReadsTheBmOperationWithinTheLine) {
    struct Case {
        const char* line;
        const char* best;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";", "Rd8#"},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - id \"bm Qh5\"; bm Rd8#;", "Rd8#"},
        {"4k3/8/8/8/8/8/8/4K2R w K - bm  Nf3 Nc3 Be2 Bd3 Qd2 Rg1 ;", "Nf3 Nc3 Be2 Bd3 Qd2 Rg1"},
        {"4k3/8/8/8/8/8/8/4K2R w K - bm O-O", "O-O"},            // no closing ";"
        {"4k3/8/8/8/8/8/8/4K2R w K - am Kd1; c0 \"bmx\";", ""},  // no "bm" operation
        {"4k3/8/8/8/8/8/8/4K2R w K - bm", ""},
        {"4k3/8/8/8/8/8/8/4K2R w K - bm ;", ""},
        {"4k3/8/8/8/8/8/8/4K2R w K -", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BestMoveText(c.line), c.best) << c.line;
}

TEST(MatchesBestMove, TheMoveTextMustStandInsideTheBestMoves) {
    struct Case {
        const char* mine;
        const char* best;
        bool correct;
    } cases[] = {
        {"Qxf7", "Qxf7+", true},   // check marks do not matter
        {"xd5", "exd5", true},     // a pawn capture is written without its file
        {"Nd2", "Nbd2", false},    // the engine never writes a disambiguation
        {"Kg1", "O-O", false},     // castling is written as the king's move
        {"Qe8", "e8=Q", false},    // promotions are written as the new piece
        {"d4", "Rd4", true},       // the text is a plain substring
        {"Nc3", "Nf3 Nc3", true},  // one of several best moves
        {"", "Nf3", false},        // no move played
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesBestMove(c.mine, c.best), c.correct) << c.mine << " in " << c.best;
}

// ---------------------------------------------------------------------------
// Move text
// ---------------------------------------------------------------------------

TEST(ShortMoveText, PieceLetterCaptureMarkAndSquare) {
    struct Case {
        int piece, square;
        bool captured;
        const char* text;
    } cases[] = {
        {WPAWN, D4, false, "d4"},    {BPAWN, D5, true, "xd5"},  {WKNIGHT, D2, false, "Nd2"},
        {BBISHOP, B4, true, "Bxb4"}, {WROOK, A8, false, "Ra8"}, {BQUEEN, F2, true, "Qxf2"},
        {WKING, G1, false, "Kg1"},   {BKING, C8, false, "Kc8"}, {WQUEEN, E8, true, "Qxe8"},
        {WPAWN, H1, false, "h1"},    {EMPTY, E4, false, "e4"},  {WPAWN, -1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortMoveText(c.piece, c.square, c.captured), c.text) << c.text;
}

TEST(MoveToText, ReadsTheLastMoveFromTheBoard) {
    // The knight now on f3 got there by a capture.
    StartNewGame();
    LoadFen("4k3/8/8/8/8/5N2/8/4K3 b - -");
    LastMoveTo = F3;
    LastMoveCaptured = 1;
    EXPECT_EQ(MoveToText(), "Nxf3");
    // A castled king on g8 reads as its own move.
    LoadFen("5rk1/8/8/8/8/8/8/4K3 w - -");
    LastMoveTo = G8;
    LastMoveCaptured = 0;
    EXPECT_EQ(MoveToText(), "Kg8");
    // Nothing played yet.
    LastMoveTo = -1;
    EXPECT_EQ(MoveToText(), "");
}

// ---------------------------------------------------------------------------
// Benchmark figures
// ---------------------------------------------------------------------------

TEST(PawnMissRate, IsAPercentageAndZeroWithoutProbes) {
    struct Case {
        int misses, attempts;
        double rate;
    } cases[] = {{0, 0, 0.0}, {3, 0, 0.0}, {50, 200, 25.0}, {7, 7, 100.0}, {0, 9, 0.0}};
    for (const Case& c : cases) {
        PawnMisses = c.misses;
        PawnAttempts = c.attempts;
        EXPECT_DOUBLE_EQ(PawnMissRate(), c.rate) << c.misses << "/" << c.attempts;
    }
}

}  // namespace
}  // namespace velmorant
