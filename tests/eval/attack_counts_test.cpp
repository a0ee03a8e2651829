#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "board/board.h"
#include "board/geometry.h"
#include "eval/positional.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::StartNewGame;

// Up to sixteen men of a colour (fifteen pieces and the king) can reach a
// square; the binary count must carry into its fifth plane and no further.
TEST(AttackCounts, CountEachSquareLikeAnArrayOfCounters) {
    StartNewGame();
    std::mt19937_64 random(7);
    AttackCounts counts;
    counts.Clear();
    int expected[64] = {};
    for (int man = 0; man < 16; man++) {
        // a1 is reached by every man, so its count climbs to 16.
        const std::uint64_t squares = man < 3 ? ~std::uint64_t{0} : (random() | random() | 1);
        counts.Add(squares);
        for (int sq = 0; sq < 64; sq++) expected[sq] += squares >> sq & 1;
        for (int sq = 0; sq < 64; sq++) ASSERT_EQ(counts.On(sq), expected[sq]) << man << " " << sq;
    }
    EXPECT_EQ(counts.On(A1), 16);
    EXPECT_EQ(counts.Reached(), ~std::uint64_t{0});
    counts.Clear();
    counts.Add(SquareBit[C3]);
    EXPECT_EQ(counts.Reached(), SquareBit[C3]);
}

}  // namespace
}  // namespace velmorant
