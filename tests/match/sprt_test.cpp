// The match's arithmetic: Elo and its error from pentanomial counts, the
// log-likelihood ratio of the sequential test against values worked out by
// hand, and the test's decisions at its bounds.
#include "match/sprt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace velmorant::match {
namespace {

TEST(Elo, ScoreAndEloAreInverseInTheLogisticModel) {
    // 1 / (1 + 10^(-200/400)) = 1 / (1 + 0.316228) = 0.759747.
    EXPECT_NEAR(ScoreOfElo(200), 0.759747, 1e-6);
    EXPECT_DOUBLE_EQ(ScoreOfElo(0), 0.5);
    for (double elo : {-350.0, -20.0, 0.0, 5.0, 120.0})
        EXPECT_NEAR(EloOfScore(ScoreOfElo(elo)), elo, 1e-9);
    EXPECT_TRUE(std::isinf(EloOfScore(1)));
    EXPECT_TRUE(std::isinf(EloOfScore(0)));
}

TEST(Elo, EstimateFromThePentanomialVariance) {
    // 100 pairs [10 20 40 20 10]: mean 0.5, so 0 Elo. Variance of the pair
    // score: (10 * 0.25 + 20 * 0.0625 + 0 + 20 * 0.0625 + 10 * 0.25) / 100
    // = 0.075; standard error sqrt(0.075 / 100) = 0.0273861; 95% half-width
    // 1.959964 * 0.0273861 = 0.0536758. Elo(0.5536758) = 400 log10(0.5536758
    // / 0.4463242) = 37.442, Elo(0.4463242) = -37.442: 0 +- 37.442.
    EloEstimate even = EstimateElo({10, 20, 40, 20, 10});
    EXPECT_DOUBLE_EQ(even.score, 0.5);
    EXPECT_EQ(even.elo, 0);
    EXPECT_NEAR(even.error, 37.442, 1e-3);
    EXPECT_EQ(even.pairs, 100);

    // 120 pairs [5 20 50 30 15]: mean (20 * 0.25 + 50 * 0.5 + 30 * 0.75 + 15)
    // / 120 = 0.5625, Elo 400 log10(0.5625 / 0.4375) = 43.658. Variance
    // 0.0638021, half-width 1.959964 sqrt(0.0638021 / 120) = 0.0451934; the
    // interval 0.5173066 .. 0.6076934 is 12.031 .. 76.024 Elo: +- 31.996.
    EloEstimate ahead = EstimateElo({5, 20, 50, 30, 15});
    EXPECT_NEAR(ahead.elo, 43.658, 1e-3);
    EXPECT_NEAR(ahead.error, 31.996, 1e-3);

    // No pairs, or pairs all won: no finite error.
    EXPECT_TRUE(std::isinf(EstimateElo({0, 0, 0, 0, 0}).error));
    EXPECT_TRUE(std::isinf(EstimateElo({0, 0, 0, 0, 7}).elo));
}

TEST(LogLikelihoodRatio, TwoOutcomesByHand) {
    // 100 pairs: 40 with a loss and a draw (score 1/4), 60 with a win and a
    // draw (3/4). On these two outcomes a distribution with expected score s
    // is fixed: p(3/4) = (s - 1/4) / (1/2) = 2s - 0.5, p(1/4) = 1.5 - 2s, so
    // the most likely one under each hypothesis is that one.
    //   elo0 = 0:  s0 = 0.5, p0 = (0.5, 0.5).
    //   elo1 = 20: s1 = 1 / (1 + 10^-0.05) = 1 / 1.8912509 = 0.5287506,
    //              p1(3/4) = 0.5575011, p1(1/4) = 0.4424989.
    // LLR = 60 ln(0.5575011 / 0.5) + 40 ln(0.4424989 / 0.5)
    //     = 60 * 0.1088564 + 40 * (-0.1221702) = 6.531386 - 4.886807 = 1.644578.
    const Pentanomial counts = {0, 40, 0, 60, 0};
    EXPECT_NEAR(LogLikelihoodRatio(counts, ScoreOfElo(0), ScoreOfElo(20)), 1.644578, 1e-5);
    // The ratio of the swapped hypotheses is the negative.
    EXPECT_NEAR(LogLikelihoodRatio(counts, ScoreOfElo(20), ScoreOfElo(0)), -1.644578, 1e-5);
}

TEST(LogLikelihoodRatio, ThreeOutcomesByHand) {
    // 100 pairs: 20 lost twice (score 0), 60 even (1/2), 20 won twice (1);
    // f = (0.2, 0.6, 0.2), mean 0.5.
    //   elo0 = 0: s0 = 0.5 is the mean already, theta0 = 0, p0 = f.
    //   elo1 = 20: s1 = 0.5287506, d = a - s1 = (-0.5287506, -0.0287506,
    //   0.4712494). sum f d / (1 + theta d) = 0, times the three (1 + theta
    //   d), is the quadratic A theta^2 + B theta + C = 0 with
    //     A = d0 d1 d2 = 0.00716388,
    //     B = sum f_i d_i (d_j + d_k) = -0.0983468,
    //     C = sum f_i d_i = -0.0287506;
    //   its roots are 14.0145 and -0.286365, and only the second keeps every
    //   1 + theta d positive (theta between -1 / 0.4712494 = -2.122 and
    //   1 / 0.5287506 = 1.891): 1 + theta d = (1.1514157, 1.0082332,
    //   0.8650506), p1 = f / that = (0.1736992, 0.5951004, 0.2312003), whose
    //   mean is 0.5287506 as it must be.
    // LLR = 100 sum f ln(p1 / f) = -100 (0.2 ln 1.1514157 + 0.6 ln 1.0082332
    //     + 0.2 ln 0.8650506) = -100 (0.0281984 + 0.0049197 - 0.0289934)
    //     = -0.412466.
    const Pentanomial counts = {20, 0, 60, 0, 20};
    EXPECT_NEAR(LogLikelihoodRatio(counts, ScoreOfElo(0), ScoreOfElo(20)), -0.412466, 1e-5);
}

TEST(LogLikelihoodRatio, AgreesWithTheNormalApproximationForCloseHypotheses) {
    // A run of the size and shape of a real test (1000 pairs, +22.6 Elo),
    // hypotheses 5 Elo apart: the exact ratio and N (s1 - s0)(2m - s0 - s1)
    // / (2v) part only as the hypotheses move away from the mean.
    const Pentanomial counts = {30, 200, 450, 250, 70};
    for (auto [elo0, elo1, within] :
         {std::tuple{20.0, 25.0, 0.002}, {10.0, 15.0, 0.005}, {-5.0, 0.0, 0.02}}) {
        const double exact = LogLikelihoodRatio(counts, ScoreOfElo(elo0), ScoreOfElo(elo1));
        const double normal = LogLikelihoodRatioNormal(counts, ScoreOfElo(elo0), ScoreOfElo(elo1));
        EXPECT_NEAR(exact, normal, within * std::fabs(normal) + 0.001) << elo0 << " " << elo1;
    }
}

TEST(Sprt, BoundsAndDecisionsAtBothBounds) {
    const Sprt test{0, 10, 0.05, 0.05};
    // ln(0.05 / 0.95) = -2.944439, ln(0.95 / 0.05) = 2.944439.
    EXPECT_NEAR(test.LowerBound(), -2.944439, 1e-6);
    EXPECT_NEAR(test.UpperBound(), 2.944439, 1e-6);
    EXPECT_EQ(test.Decide(test.UpperBound()), Verdict::kAcceptH1);
    EXPECT_EQ(test.Decide(std::nextafter(test.UpperBound(), 0.0)), Verdict::kContinue);
    EXPECT_EQ(test.Decide(test.LowerBound()), Verdict::kAcceptH0);
    EXPECT_EQ(test.Decide(std::nextafter(test.LowerBound(), 0.0)), Verdict::kContinue);
    EXPECT_EQ(test.Decide(0), Verdict::kContinue);
}

TEST(Sprt, DecidesOnCountsForAndAgainst) {
    const Sprt test{0, 10, 0.05, 0.05};
    // About +70 Elo over 200 pairs: H1. The mirror image, about -70: H0.
    const Pentanomial strong = {5, 25, 90, 55, 25};
    const Pentanomial weak = {25, 55, 90, 25, 5};
    EXPECT_EQ(test.Decide(test.Llr(strong)), Verdict::kAcceptH1);
    EXPECT_EQ(test.Decide(test.Llr(weak)), Verdict::kAcceptH0);
    // A few pairs: no decision yet.
    EXPECT_EQ(test.Decide(test.Llr({0, 1, 2, 1, 0})), Verdict::kContinue);
}

TEST(Sprt, OutcomesNeverSeenKeepTheRatioFinite) {
    // Only even pairs: the distribution has one point, which no expected
    // score but 0.5 fits; the small count given to the outcomes never seen
    // makes the ratio finite, and it leans to H0 (0 Elo) as it should. Only
    // pairs won: it leans to H1.
    const Sprt test{0, 10, 0.05, 0.05};
    const double even = test.Llr({0, 0, 30, 0, 0});
    EXPECT_TRUE(std::isfinite(even));
    EXPECT_LT(even, 0);
    const double won = test.Llr({0, 0, 0, 0, 30});
    EXPECT_TRUE(std::isfinite(won));
    EXPECT_GT(won, 0);
}

}  // namespace
}  // namespace velmorant::match
