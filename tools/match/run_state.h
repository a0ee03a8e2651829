// The state of a match run: which games are played, with which opening and
// what engine A scored, the pentanomial counts of the finished pairs, and
// the faults of each engine. It is written to a file after every game (to a
// temporary file first, then renamed over the old one, so that a run
// stopped at any moment leaves a whole state) and read back to go on.
//
// Games are numbered from 0; game g belongs to pair g / 2, whose two games
// start from the same opening, engine A White in the even one and Black in
// the odd one.
#pragma once

#include <istream>
#include <map>
#include <string>

#include "match/sprt.h"

namespace velmorant::match {

// What an engine did wrong, game after game.
struct Faults {
    int crashes = 0;      // the process died, closed its output, or a sanitizer spoke
    int hangs = 0;        // no answer in time (a move: the clock plus 10 s)
    int illegal = 0;      // an illegal move
    int timeLosses = 0;   // a move that left the clock below the margin
    int rejected = 0;     // a legal move refused ("Illegal move", "Error")
    int wrongClaims = 0;  // a result announced that the position does not bear out
    int protocol = 0;     // an answer lost, unasked for, or out of order; no handshake

    int Total() const {
        return crashes + hangs + illegal + timeLosses + rejected + wrongClaims + protocol;
    }
    Faults& operator+=(const Faults& other);
};

// Faults as seven counts in the order above, and read back.
std::string FaultsText(const Faults& faults);
bool ReadFaults(std::istream& in, Faults& faults);

class RunState {
public:
    // `settings` names what the run plays (engines, clocks, openings, test);
    // a state file is only taken up by a run with the same settings.
    explicit RunState(std::string settings) : settings_(std::move(settings)) {}

    static int PairOf(int game) { return game / 2; }
    static bool AIsWhite(int game) { return game % 2 == 0; }

    // Records a game: the opening it started from, engine A's points in
    // halves (0 a loss, 1 a draw, 2 a win) and the faults of A and B in it.
    // When its partner is in already, the pair is counted. False (nothing
    // recorded) for a game already in, or one whose partner started from
    // another opening.
    bool Record(int game, int opening, int halvesA, const Faults& faultsA, const Faults& faultsB);

    bool Played(int game) const { return games_.count(game) > 0; }
    int GamesPlayed() const { return static_cast<int>(games_.size()); }
    // Pairs with both games played.
    int PairsDone() const;
    const Pentanomial& Counts() const { return counts_; }
    // Engine A's wins, draws and losses over all games played.
    int Wins() const { return Tally(2); }
    int Draws() const { return Tally(1); }
    int Losses() const { return Tally(0); }
    const Faults& FaultsOf(int engine) const { return faults_[engine]; }
    const std::string& Settings() const { return settings_; }

    std::string Text() const;
    // Writes the state to `path` through a temporary file renamed over it.
    bool Save(const std::string& path, std::string& error) const;
    // Reads a state written by Save. False with `error` when the file cannot
    // be read, is not a state, holds other settings, or contradicts itself.
    bool Load(const std::string& path, std::string& error);

private:
    struct Game {
        int opening;
        int halvesA;
    };
    int Tally(int halves) const;

    std::string settings_;
    std::map<int, Game> games_;
    Pentanomial counts_{};
    Faults faults_[2];
};

}  // namespace velmorant::match
