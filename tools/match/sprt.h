// The arithmetic of a match: Elo from a score, the Elo of a run of game
// pairs with its 95% error, and the sequential probability ratio test over
// game pairs.
//
// A game pair is one opening played twice, each engine White once; engine
// A's points over the two games are 0, 1/2, 1, 3/2 or 2, and the counts of
// the five are the pentanomial counts. Games of one opening are alike, so
// the pair, not the game, is the independent trial: its variance holds the
// correlation the trinomial (win, draw, loss) count over games leaves out.
#pragma once

#include <array>

namespace velmorant::match {

// Pairs by engine A's points over the two games: [0] both lost, [1] a loss
// and a draw, [2] two draws or a win and a loss, [3] a win and a draw, [4]
// both won.
using Pentanomial = std::array<double, 5>;

// The score of a pair of each kind, per game: 0, 1/4, 1/2, 3/4, 1.
constexpr double PairScore(int kind) {
    return kind / 4.0;
}

// The expected score per game of a side that is `elo` stronger, in the
// logistic model: 1 / (1 + 10^(-elo / 400)).
double ScoreOfElo(double elo);

// The Elo difference a score per game stands for (infinite at 0 and 1).
double EloOfScore(double score);

// The Elo of a run of pairs and the half-width of its 95% confidence
// interval, from the pentanomial variance of the pair scores: the mean
// score's interval, mean +- 1.96 standard errors, carried over to Elo and
// halved. `error` is infinite when the interval reaches 0 or 1.
struct EloEstimate {
    double score = 0.5;  // per game
    double elo = 0;
    double error = 0;
    double pairs = 0;
};
EloEstimate EstimateElo(const Pentanomial& counts);

// The generalized log-likelihood ratio of the hypothesis "the expected score
// per game is s1" against "it is s0", for the given counts: N times
// sum_i f_i ln(p1_i / p0_i), where f_i are the observed frequencies and p_j
// the distribution over the five outcomes that makes the counts most likely
// among those with expected score s_j. That distribution is
// p_i = f_i / (1 + theta (a_i - s)), with a_i the pair scores and theta the
// root of sum_i f_i (a_i - s) / (1 + theta (a_i - s)) = 0, found by
// bisection. Outcomes that were never seen keep probability 0; s must lie
// strictly between the lowest and the highest pair score seen.
double LogLikelihoodRatio(const Pentanomial& counts, double s0, double s1);

// The normal approximation of the same ratio: N (s1 - s0) (2 m - s0 - s1)
// / (2 v), m and v the mean and variance of the pair scores. It agrees with
// the ratio above when s0 and s1 are close; the tests check one against the
// other.
double LogLikelihoodRatioNormal(const Pentanomial& counts, double s0, double s1);

// A sequential probability ratio test of H0 "A is elo0 stronger" against
// H1 "A is elo1 stronger" (logistic Elo), with error rates alpha (H1
// accepted when H0 holds) and beta (H0 accepted when H1 holds).
enum class Verdict { kContinue, kAcceptH1, kAcceptH0 };

struct Sprt {
    double elo0 = 0, elo1 = 5;
    double alpha = 0.05, beta = 0.05;

    // Wald's bounds: ln(beta / (1 - alpha)) and ln((1 - beta) / alpha),
    // -2.944 and 2.944 at 0.05.
    double LowerBound() const;
    double UpperBound() const;

    // The ratio of the counts: never-seen outcomes are given a count of
    // 0.001 first, so that a short run with an outcome missing still has a
    // finite ratio.
    double Llr(const Pentanomial& counts) const;

    // H1 once the ratio reaches the upper bound, H0 once it reaches the
    // lower.
    Verdict Decide(double llr) const;
};

}  // namespace velmorant::match
