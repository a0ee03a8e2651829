// One game of a match: both engines started afresh, every move checked by
// the referee, the clocks kept, the game adjudicated, and its score written
// as PGN.
#pragma once

#include <string>
#include <vector>

#include "match/player.h"
#include "match/run_state.h"
#include "soak/protocol.h"

namespace velmorant::match {

// When a game is ended before the board ends it; the scores are the
// engines' own, in centipawns for the side to move.
struct Adjudication {
    bool enabled = true;
    // A draw once both sides' scores have stayed within drawScore for
    // drawMoves moves each, once drawFromMove moves are complete.
    int drawFromMove = 40, drawMoves = 8, drawScore = 10;
    // A win once both sides agree on more than winScore for the same side
    // for winMoves moves each.
    int winMoves = 5, winScore = 1000;
};

struct GameSetup {
    EngineSetup engines[2];  // [0] engine A, [1] engine B
    bool aIsWhite = true;
    soak::Line opening;  // a FEN, or moves from the starting position
    soak::TimeControl clock;
    int hashMb = 16;
    Adjudication adjudication;
    std::string event = "Velmorant match";
    std::string round;  // "pair.game"
};

struct GameOutcome {
    std::string result;       // "1-0", "0-1" or "1/2-1/2"
    std::string reason;       // why, as the game score's comment says it
    std::string termination;  // the PGN Termination: normal, adjudication, time forfeit, ...
    int plies = 0;
    Faults faults[2];                   // of engine A and engine B
    std::vector<std::string> failures;  // each fault in words, with the game so far
    std::string pgn;

    // Engine A's points in halves: 0, 1 or 2.
    int HalvesA(bool aIsWhite) const;

    // As one text and back, for the run that plays the game in a process
    // of its own to hand it to the one that keeps the match.
    std::string Serialize() const;
    bool Parse(const std::string& text);
};

GameOutcome PlayGame(const GameSetup& setup);

// The move an engine sent, in coordinate notation: as sent when it is a
// legal move so written, else the legal move it names in SAN (xboard engines
// may send SAN; Phalanx castles as "O-O"), else as sent, to be refused.
std::string EngineMove(soak::Referee& referee, const std::string& sent);

// The adjudication of a game from the scores of its engine moves (each the
// mover's, in order, a missing one breaking any run) when `fullMoves` moves
// of both sides are complete, counted from the game's move 1: "1-0", "0-1",
// "1/2-1/2", or "" to play on. The last score is White's when `whiteLast`.
std::string Adjudicate(const Adjudication& rules, const std::vector<std::optional<int>>& scores,
                       bool whiteLast, int fullMoves);

}  // namespace velmorant::match
