// The book Velmorant ships, data/opening.epd, against the list of opening
// lines it is built from.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "board/board.h"
#include "book/book.h"
#include "book/opening_lines.h"
#include "engine_run.h"
#include "position_check.h"

namespace velmorant {
namespace {

const std::string kBookPath = std::string(VELMORANT_SOURCE_DIR) + "/data/opening.epd";
const std::string kLinesPath = std::string(VELMORANT_SOURCE_DIR) + "/tools/opening_lines.txt";

// Placement, side to move and castling: what the book keys a position by.
std::string KeyFields(const std::string& fen) {
    // Reads only the first three blank-separated fields, so it serves both a FEN and a book row
    // with operations after the position.
    std::istringstream in(fen);
    std::string placement, side, castling;
    in >> placement >> side >> castling;
    return placement + " " + side + " " + castling;
}

// The two sets are shown to be equal without comparing them directly: each row is a reached
// position, no row repeats, and there are as many rows as collected positions, so none can be
// lacking.
TEST(ShippedBook, HoldsExactlyThePositionsTheLinesReach) {
    testing::StartNewGame();
    const std::string lines = testing::ReadFile(kLinesPath);
    const std::vector<OpeningLine> parsed = ParseOpeningLines(lines);
    EXPECT_GE(parsed.size(), 300u);
    for (const OpeningLine& line : parsed) {
        EXPECT_GE(line.moves.size(), 6u) << "line " << line.lineNumber;
        EXPECT_LE(line.moves.size(), 16u) << "line " << line.lineNumber;
    }

    std::vector<OpeningPosition> positions;
    // The result is an error text, and an empty one means success; without the positions the rest
    // of the test would have nothing to compare with.
    ASSERT_EQ(CollectOpeningPositions(lines, positions), "");
    std::set<std::string> reached;
    for (const OpeningPosition& p : positions) reached.insert(KeyFields(p.fen));

    // Every line of the book loads, and stands for a reached position.
    ASSERT_TRUE(LoadBookFile(kBookPath));
    EXPECT_EQ(BookSkippedLines, 0);
    EXPECT_EQ(BookCount, static_cast<int>(positions.size()));
    std::istringstream book(testing::ReadFile(kBookPath));
    std::set<std::string> listed;
    int number = 0;
    for (std::string row; std::getline(book, row);) {
        number++;
        EXPECT_TRUE(reached.count(KeyFields(row))) << "book line " << number << ": " << row;
        // insert reports false in second when the key is already in the set, which is how a
        // repeated row shows.
        EXPECT_TRUE(listed.insert(KeyFields(row)).second) << "book line " << number << " repeats";
    }
    EXPECT_EQ(number, BookCount);
}

TEST(ShippedBook, EveryMoveOfTheLinesLeadsTheProbeToABookPosition) {
    testing::StartNewGame();
    const std::string lines = testing::ReadFile(kLinesPath);
    ASSERT_TRUE(LoadBookFile(kBookPath));
    for (const OpeningLine& line : ParseOpeningLines(lines)) {
        // Each line is replayed from its own start, not from where the previous one ended.
        StartOpeningLine();
        for (const std::string& move : line.moves) {
            int i = FindRootMove(move);
            ASSERT_GE(i, 0) << "line " << line.lineNumber << " " << move;
            // The index belongs to the root list of the present position, so the book lookup has
            // to come before PlayRootMove changes that position.
            EXPECT_GE(BookLineAfterRootMove(SideToMove, i), 0)
                << "line " << line.lineNumber << " " << move;
            // Stops the test on failure, because the remaining moves of the line would be tried
            // from a wrong position.
            ASSERT_TRUE(PlayRootMove(i));
        }
    }
}

}  // namespace
}  // namespace velmorant
