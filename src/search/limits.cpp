/*
 * Defines the shared globals that bound a search, with their starting values, and the clock that
 * measures it.
 */
#include "search/limits.h"

#include <chrono>
#include <cstdint>

namespace velmorant {

int MAXDEPTH = kDefaultMaxDepth;
int FixedDepth;
int SearchTime;
int GameTime = 300;
int TimePerMove;
int TimeLeft;
long long StartTime;
int MoveTime;
int TimeCheckInterval = 75000;
int TimeCheckNodes;
int TimeUp;
int ElapsedTime;
int MovesPerControl;
int TimeIncrement;

int BookEnabled = 1;
int FullRand;
int GameInProgress = 1;

// TimePerMove keeps its old value, so SearchOnTheClock judges by the previous budget until a new
// one is set.
void ResetSearchLimits() {
    MAXDEPTH = kDefaultMaxDepth;
    FixedDepth = 0;
    SearchTime = 0;
    GameTime = 300;
    MovesPerControl = 0;
    TimeIncrement = 0;
}

bool SearchOnTheClock() {
    return FixedDepth == 0 && TimePerMove < kMaxClock;
}

long long ClockOriginMs;

long long GetCentiseconds() {
    using namespace std::chrono;
    // Initialised once, by the first call, from which the milliseconds count.
    static const steady_clock::time_point start = steady_clock::now();
    const long long ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    // Adding before dividing keeps the odd milliseconds: origin 7 plus 5 gives 1, not 0.
    return (ClockOriginMs + ms) / 10;
}

}  // namespace velmorant
