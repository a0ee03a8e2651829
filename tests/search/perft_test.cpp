// Perft counts against the published figures, and the perft report.
#include "search/perft.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "driver/display.h"
#include "driver/settings.h"
#include "move_list.h"
#include "position_check.h"

namespace velmorant::testing {
namespace {

// The en passant field is "-": en passant arises from the recorded moves.
TEST(Perft, CountsMatchTheReferenceFigures) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t nodes;
    };
    // Rows that share a position differ in depth, so a failure can be placed: if 20 holds at depth
    // 1 but 400 fails at depth 2, the first moves are counted rightly and the replies are not.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, 20},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2, 400},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1, 48},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 1, 14},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 2, 191},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3, 2812},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 1, 6},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 2, 264},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 1, 44},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2, 1486},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 1, 46},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 2, 2079},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4, 3894594},
    };
    for (const Case& c : cases) {
        SetUpPosition(c.fen);
        // The side and the castling mask are read after the set-up, so each row takes them from
        // its own FEN.
        EXPECT_EQ(Perft(SideToMove, CastleFlags, c.depth), c.nodes)
            << c.fen << " depth " << c.depth;
    }
}

// Runs PerftDivide and returns what it printed.
std::string DivideText(int depth) {
    std::FILE* out = std::tmpfile();
    PrintPerftDivide(depth, out);
    // A stream that was just written must be repositioned before it is read, and the text starts
    // at the beginning of the file.
    std::rewind(out);
    std::string text;
    // A line longer than 255 characters arrives in several pieces, which the appending joins
    // again.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    std::fclose(out);
    return text;
}

TEST(PerftDivide, PrintsEachRootMoveThenTheTotalAndChangesNothing) {
    StartNewGame();
    GameRecord.from[0] = Sq("e2");  // a recorded move that is not the game's last
    // A value other than zero, so that a reset would show in the last check as well as a count
    // left advanced.
    FiftyMoveCount = 7;
    // The copies are taken after the two changes above, so the comparison is with this altered
    // state and not with a fresh game. The sizes of these local arrays set how many bytes are
    // copied and compared.
    int board[64], white[16], black[16], captured[8];
    std::memcpy(board, Board, sizeof board);
    std::memcpy(white, WPieceList, sizeof white);
    std::memcpy(black, BPieceList, sizeof black);
    std::memcpy(captured, GameRecord.captured, sizeof captured);

    std::string text = DivideText(3);
    // With start position 0, rfind matches at the very beginning or not at all, so these two moves
    // must be the first output.
    EXPECT_EQ(text.rfind("b1a3: 400\nb1c3: 440\n", 0), 0u) << text;
    // The leading newline ties the match to the start of a line. The 600 counts the positions two
    // plies after e2e4, its share of the 8902 below.
    EXPECT_NE(text.find("\ne2e4: 600\n"), std::string::npos);
    EXPECT_NE(text.find("\nNodes searched: 8902\nTime: "), std::string::npos);
    // Time and speed differ from run to run, so just the label is checked.
    EXPECT_NE(text.find(" nodes per second\n"), std::string::npos);

    EXPECT_EQ(std::memcmp(board, Board, sizeof board), 0);
    EXPECT_EQ(std::memcmp(white, WPieceList, sizeof white), 0);
    EXPECT_EQ(std::memcmp(black, BPieceList, sizeof black), 0);
    EXPECT_EQ(std::memcmp(captured, GameRecord.captured, sizeof captured), 0);
    EXPECT_EQ(GameLength, 0);
    EXPECT_EQ(FiftyMoveCount, 7);
}

TEST(PerftDivide, NamesPromotionsWithTheirLetterAndUsesTheGameRights) {
    SetUpPosition("4k3/P7/8/8/8/8/8/R3K3 w Q -");
    CastleFlags = 0;  // the rights, not the working mask, decide
    std::string text = DivideText(1);
    // At depth 1 each root move is itself the leaf, hence the count of 1. The pawn step to a8 has
    // to give four separate lines, and e1c1 has to appear although the mask was cleared.
    for (const char* line : {"a7a8q: 1\n", "a7a8r: 1\n", "a7a8b: 1\n", "a7a8n: 1\n", "e1c1: 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

}  // namespace
}  // namespace velmorant::testing
