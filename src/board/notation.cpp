#include "board/notation.h"

#include "board/board.h"

namespace velmorant {

namespace {

// Promotion letters by piece code: the knight, bishop, rook and queen of
// either colour.
constexpr char kPromotionLetters[12] = {0, 'n', 'b', 'r', 'q', 0, 0, 'n', 'b', 'r', 'q', 0};

}  // namespace

std::string SquareText(int square) {
    std::string text(1, "abcdefgh"[square & 7]);
    return text + std::to_string(square / 8 + 1);
}

std::string MoveText(int from, int to) {
    return SquareText(from) + SquareText(to);
}

char PromotionLetter(int kind) {
    return kind >= WPAWN && kind <= BKING ? kPromotionLetters[kind] : 0;
}

}  // namespace velmorant
