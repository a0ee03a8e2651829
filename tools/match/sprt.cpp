#include "match/sprt.h"

#include <cmath>
#include <limits>

namespace velmorant::match {

namespace {

constexpr double kZ95 = 1.959963984540054;  // the two-sided 95% quantile of the normal law
constexpr double kUnseen = 1e-3;            // the count an outcome never seen is given

// The number of pairs, and the mean and variance of the pair score.
struct Moments {
    double pairs = 0, mean = 0, variance = 0;
};

Moments MomentsOf(const Pentanomial& counts) {
    Moments m;
    for (int i = 0; i < 5; i++) m.pairs += counts[i];
    if (m.pairs <= 0) return m;
    for (int i = 0; i < 5; i++) m.mean += counts[i] * PairScore(i) / m.pairs;
    for (int i = 0; i < 5; i++) {
        const double d = PairScore(i) - m.mean;
        m.variance += counts[i] * d * d / m.pairs;
    }
    return m;
}

// The theta of the most likely distribution with expected score s (see the
// header): the root of a function that falls from +infinity to -infinity
// over the interval where every seen outcome keeps a positive probability.
double Theta(const Pentanomial& frequencies, double s) {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 5; i++) {
        if (frequencies[i] <= 0) continue;
        const double d = PairScore(i) - s;
        if (d > 0) low = std::fmax(low, -1 / d);
        if (d < 0) high = std::fmin(high, -1 / d);
    }
    if (!std::isfinite(low) || !std::isfinite(high)) return std::nan("");
    auto slope = [&](double theta) {
        double sum = 0;
        for (int i = 0; i < 5; i++) {
            const double d = PairScore(i) - s;
            if (frequencies[i] > 0) sum += frequencies[i] * d / (1 + theta * d);
        }
        return sum;
    };
    for (int step = 0; step < 200 && high - low > 1e-15 * (1 + std::fabs(low)); step++) {
        const double middle = (low + high) / 2;
        (slope(middle) > 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

double ScoreOfElo(double elo) {
    return 1 / (1 + std::pow(10.0, -elo / 400));
}

double EloOfScore(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    const double elo = -400 * std::log10(1 / score - 1);
    return elo == 0 ? 0.0 : elo;  // no "-0" for an even score
}

EloEstimate EstimateElo(const Pentanomial& counts) {
    const Moments m = MomentsOf(counts);
    EloEstimate estimate;
    estimate.pairs = m.pairs;
    if (m.pairs <= 0) {
        estimate.error = std::numeric_limits<double>::infinity();
        return estimate;
    }
    estimate.score = m.mean;
    estimate.elo = EloOfScore(m.mean);
    const double half = kZ95 * std::sqrt(m.variance / m.pairs);
    const double low = m.mean - half, high = m.mean + half;
    estimate.error = low <= 0 || high >= 1 ? std::numeric_limits<double>::infinity()
                                           : (EloOfScore(high) - EloOfScore(low)) / 2;
    return estimate;
}

double LogLikelihoodRatio(const Pentanomial& counts, double s0, double s1) {
    const Moments m = MomentsOf(counts);
    if (m.pairs <= 0) return 0;
    Pentanomial f;
    for (int i = 0; i < 5; i++) f[i] = counts[i] / m.pairs;
    const double theta0 = Theta(f, s0), theta1 = Theta(f, s1);
    double sum = 0;
    for (int i = 0; i < 5; i++) {
        if (f[i] <= 0) continue;
        // ln(p1 / p0) with p = f / (1 + theta (a - s)).
        sum += f[i] * (std::log1p(theta0 * (PairScore(i) - s0)) -
                       std::log1p(theta1 * (PairScore(i) - s1)));
    }
    return m.pairs * sum;
}

double LogLikelihoodRatioNormal(const Pentanomial& counts, double s0, double s1) {
    const Moments m = MomentsOf(counts);
    if (m.pairs <= 0 || m.variance <= 0) return 0;
    return m.pairs * (s1 - s0) * (2 * m.mean - s0 - s1) / (2 * m.variance);
}

double Sprt::LowerBound() const {
    return std::log(beta / (1 - alpha));
}

double Sprt::UpperBound() const {
    return std::log((1 - beta) / alpha);
}

double Sprt::Llr(const Pentanomial& counts) const {
    Pentanomial seen = counts;
    for (double& c : seen)
        if (c <= 0) c = kUnseen;
    return LogLikelihoodRatio(seen, ScoreOfElo(elo0), ScoreOfElo(elo1));
}

Verdict Sprt::Decide(double llr) const {
    if (llr >= UpperBound()) return Verdict::kAcceptH1;
    if (llr <= LowerBound()) return Verdict::kAcceptH0;
    return Verdict::kContinue;
}

}  // namespace velmorant::match
