// The strong core's signature: every node its benchmark searches. A change
// to what the search or the evaluation does moves it; a change to speed
// alone does not. A commit that means to change it gives the new figure.
#include "strong/bench.h"

#include <gtest/gtest.h>

namespace velmorant::strong::testing {
namespace {

TEST(StrongBench, SignatureAtTheBenchDepth) {
    constexpr std::uint64_t kSignature = 199562;
    EXPECT_EQ(Bench().nodes, kSignature);
}

}  // namespace
}  // namespace velmorant::strong::testing
