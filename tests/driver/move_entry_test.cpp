// Moves typed by a person or sent by a GUI: what is read as a move, and which
// of those are played.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "driver/input.h"
#include "position_check.h"

namespace velmorant {
namespace {

using namespace std::string_literals;

// Whether a move text is read and found legal for a side in a position.
bool Accepted(const char* fen, int side, const std::string& text) {
    testing::SetUpPosition(fen);
    int from, to;
    char promotion;
    return ParseMove(text, from, to, promotion) &&
           LegalMoveKind(side, from, to, promotion) != kNotLegal;
}

TEST(MoveEntry, PromotionLettersBelongToPromotionsOnly) {
    const char* promotion = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Case {
        const char* fen;
        std::string move;
        bool accepted;
    } cases[] = {
        {promotion, "a7a8", true},   {promotion, "a7a8q", true},  {promotion, "a7a8Q", true},
        {promotion, "a7a8r", true},  {promotion, "a7a8B", true},  {promotion, "a7a8n", true},
        {promotion, "a7a8k", false}, {promotion, "a7a8p", false}, {promotion, "a7a8x", false},
        {start, "g1f3", true},       {start, "g1f3q", false},     {start, "e2e4n", false},
        {start, "e2e4K", false},     {start, "e2e4\0"s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Accepted(c.fen, kWhite, c.move), c.accepted) << c.fen << " " << c.move;
}

TEST(MoveEntry, AKingIsNeverTakenWhicheverSideIsNamed) {
    // Side-setting commands can hand the move to the side giving check; its
    // capture of the king is refused, and so is any move of the side in
    // check that leaves its king attacked.
    struct Case {
        const char* fen;
        int side;
        const char* move;
        bool accepted;
    } cases[] = {
        {"rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", kWhite, "h5e8", false},
        {"rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", kBlack, "a7a6", false},
        {"rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", kBlack, "g7g6", true},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", kBlack, "e8e7", true},
        {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", kWhite, "e7e8", false},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", kBlack, "e2e1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Accepted(c.fen, c.side, c.move), c.accepted) << c.fen << " " << c.move;
}

// A line the search hands over is shown only as far as its moves can be
// played in turn: a stale tail, a null move, a move from an empty square or
// of the wrong side ends it. The position is left as it was.
TEST(MoveEntry, PlayableLineEndsAtTheFirstMoveThatCannotBePlayed) {
    struct Move {
        int from, to, kind;
    };
    struct Case {
        const char* name;
        const char* fen;
        std::vector<Move> line;
        int playable;
    } cases[] = {
        {"all legal",
         "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1",
         {{A1, C1, 0}, {A8, C8, 0}, {C1, C8, 0}},
         3},
        {"a stale repeat",
         "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1",
         {{A1, C1, 0}, {A8, C8, 0}, {A1, C1, 0}},
         2},
        {"a null move", "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1", {{A1, C1, 0}, {A1, A1, 0}}, 1},
        {"an empty square", "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1", {{B2, B3, 0}}, 0},
        {"the wrong side", "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1", {{A8, A1, 0}}, 0},
        {"into check", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", {{E1, E2, 0}, {E8, D8, 0}}, 2},
        {"into check refused", "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", {{E1, D1, 0}}, 0},
        // Castling, en passant after the double step, and promotion in turn.
        {"castling then en passant",
         "4k3/3p4/8/4P3/8/8/8/4K2R w K - 0 1",
         {{E1, G1, 0}, {D7, D5, 0}, {E5, D6, kEnPassant}, {E8, D8, 0}},
         4},
        {"promotion to the piece named",
         "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         {{B7, B8, WKNIGHT}, {E8, E7, 0}, {B8, C6, 0}},
         3},
        {"promotion without a piece", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {{B7, B8, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SetUpPosition(c.fen);
        GameLength = 0;
        SearchLine line;
        line.length = static_cast<int>(c.line.size());
        for (int k = 0; k < line.length; k++) {
            line.from[k] = c.line[k].from;
            line.to[k] = c.line[k].to;
            line.kind[k] = c.line[k].kind;
        }
        BoardSnapshot before;
        before.Save();
        SearchLine shown = PlayableLine(line, kWhite);
        EXPECT_EQ(shown.length, c.playable);
        for (int k = 0; k < shown.length; k++) EXPECT_EQ(shown.to[k], line.to[k]);
        BoardSnapshot after;
        after.Save();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        EXPECT_EQ(GameLength, 0);
    }
}

}  // namespace
}  // namespace velmorant
