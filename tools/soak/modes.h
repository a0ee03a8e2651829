// The soak's modes, each a run of games or sessions ending in a summary line
// on standard output and the details of every failure on standard error.
// Each returns the exit status: 0 clean, 1 a failure counted, 2 no start.
#pragma once

#include <string>
#include <vector>

#include "soak/protocol.h"

namespace velmorant::soak {

// What the game modes share: the engines, how many games, where they start.
struct MatchSettings {
    std::string engineA, engineB;
    int games = 0;
    unsigned seed = 1;
    std::string positions;  // file of set-up positions; "" for random openings
    TimeControl clock;
    bool ponder = false;   // UCI "go ponder", xboard "hard"
    bool verbose = false;  // a line for every game: its length, result and time
};

int UciSoak(const MatchSettings& settings);
int UciAnalysisSoak(const std::string& engine, int sessions, unsigned seed,
                    const std::string& positions);
int XboardAnalysisSoak(const std::string& engine, int sessions, unsigned seed,
                       const std::string& positions);

}  // namespace velmorant::soak
