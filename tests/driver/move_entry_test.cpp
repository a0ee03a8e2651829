// Moves typed by a person or sent by a GUI: what is read as a move, and which
// of those are played.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velmorant
