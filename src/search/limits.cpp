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
int StartTime;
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

void ResetSearchLimits() {
    MAXDEPTH = kDefaultMaxDepth;
    FixedDepth = 0;
    SearchTime = 0;
    GameTime = 300;
    MovesPerControl = 0;
    TimeIncrement = 0;
}

int GetCentiseconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int>(static_cast<std::uint32_t>(ms) / 10u);
}

}  // namespace velmorant
