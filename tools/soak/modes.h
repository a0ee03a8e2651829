// The soak's modes, each a run of games or sessions ending in a summary line
// on standard output and the details of every failure on standard error.
// Each returns the exit status: 0 clean, 1 a failure counted, 2 no start.
#pragma once

#include <string>
#include <vector>

namespace velmorant::soak {

// A game's clocks: the base time, the increment each move adds, the moves
// per session (0: the base is all there is) and the time a move may run
// over its clock before it loses.
struct TimeControl {
    long baseMs = 0;
    long incrementMs = 0;
    int movesPerSession = 0;
    long marginMs = 50;
};

// Both clocks of a game as its time control runs them, in milliseconds.
struct GameClocks {
    explicit GameClocks(const TimeControl& control)
        : control(control), left{control.baseMs, control.baseMs} {}

    enum class Charged { kInTime, kLate, kLost };

    // Charges `used` ms to a move of `side`, then adds the increment and, at
    // the end of a session, the next session's time. A clock below zero by
    // no more than the margin is late; further below, the move loses on
    // time, and `detail` gives the clock before the move and what the side's
    // last moves cost, which tell a slow move from a clock run dry.
    Charged Charge(int side, long used, std::string& detail) {
        spent[side].push_back(used);
        left[side] -= used;
        if (left[side] < -control.marginMs) {
            detail = "with ";
            detail += std::to_string(left[side] + used);
            detail += " ms left; its last moves took (ms):";
            const size_t n = spent[side].size();
            for (size_t i = n > 8 ? n - 8 : 0; i < n; i++) {
                detail += ' ';
                detail += std::to_string(spent[side][i]);
            }
            return Charged::kLost;
        }
        const bool late = left[side] < 0;
        left[side] += control.incrementMs;
        made[side]++;
        if (control.movesPerSession > 0 && made[side] % control.movesPerSession == 0)
            left[side] += control.baseMs;
        return late ? Charged::kLate : Charged::kInTime;
    }

    TimeControl control;
    long left[2];
    int made[2] = {0, 0};
    std::vector<long> spent[2];
};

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
