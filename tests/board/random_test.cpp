#include <gtest/gtest.h>

#include <cstdlib>

#include "board/hash.h"

namespace velmorant {
namespace {

// Draws the first five numbers and exits 0 only if they are the expected ones.
[[noreturn]] void CheckFirstDraws() {
    const std::uint32_t expected[5] = {0x039B11BF, 0x4890D6A4, 0x37539B8A, 0xA7E3A104, 0x8B263019};
    for (std::uint32_t value : expected)
        if (NextRandom() != value) std::exit(1);
    std::exit(0);
}

// The generator never re-seeds, so its first draws are checked in a freshly
// started process where no code table has drawn yet.
TEST(NextRandom, FirstDrawsOfTheSeededGenerator) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckFirstDraws(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmorant
