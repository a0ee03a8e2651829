#include "board/hash.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/setup.h"
#include "position_check.h"

namespace velmorant {
namespace {

// The code tables take the generator's draws in a fixed order: piece codes,
// castling, side and en passant codes.
TEST(HashCodes, TablesHoldTheGeneratorsDrawsInOrder) {
    testing::StartNewGame();
    EXPECT_EQ(HashCodes[0], 0x00000000039B11BFull);
    EXPECT_EQ(HashCodes2[0], 0x4890D6A437539B8Aull);
    EXPECT_EQ(HashCodes[1], 0x00000000A7E3A104ull);
    EXPECT_EQ(HashCodes2[1], 0x8B263019EB71AE0Bull);
    EXPECT_EQ(CastleCodes[0], 0x20E8D11E33068C11ull);
    EXPECT_EQ(CastleCodes[15], 0xB15A8A05DDA96B0Full);
    EXPECT_EQ(SideCodes[kBlack], 0x8EFC6F820E5A8C2Eull);
    EXPECT_EQ(SideCodes[kWhite], 0xFEB9017FA290B941ull);
    EXPECT_EQ(EnPassantCodes[kWhite][0][0], 0xD4326E0F501B7235ull);
    EXPECT_EQ(EnPassantCodes[kWhite][1][0], 0x20B7BBA5E9337CCCull);
    EXPECT_EQ(EnPassantCodes[kBlack][0][0], 0x5EFAC10C4CF48A78ull);
    EXPECT_EQ(EnPassantCodes[kBlack][1][0], 0x7148F9B966F62963ull);
    for (int i = 0; i < 12 * 64; i++) ASSERT_EQ(HashCodes[i] >> 32, 0u) << i;
}

TEST(HashCodes, PositionKeys) {
    testing::StartNewGame();
    std::uint64_t key1, key2;
    PositionHash(kWhite, 15, key1, key2);
    EXPECT_EQ(key1, 0x4FE38B7AE8FD50CDull);
    EXPECT_EQ(key2, 0x27F57534EF7B9E52ull);

    // The other side to move changes only the first key.
    std::uint64_t black1, black2;
    PositionHash(kBlack, 15, black1, black2);
    EXPECT_NE(black1, key1);
    EXPECT_EQ(black2, key2);

    for (int& code : Board) code = EMPTY;
    PositionHash(kBlack, 0, key1, key2);
    EXPECT_EQ(key1, 0xAE14BE9C3D5C003Full);
    EXPECT_EQ(key2, 0xDE51D06191963550ull);
}

}  // namespace
}  // namespace velmorant
