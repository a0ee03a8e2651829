// What the soak and the match runner both say to an engine and read from
// it: the clocks of a game, the xboard (and console) move and its claims,
// and UCI's handshake, "go" clocks and "bestmove".
#pragma once

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "soak/common.h"

namespace velmorant::soak {

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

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
    Charged Charge(int side, long used, std::string& detail);

    TimeControl control;
    long left[2];
    int made[2] = {0, 0};
    std::vector<long> spent[2];
};

// ---------------------------------------------------------------------------
// xboard and the console
// ---------------------------------------------------------------------------

// "move e2e4" or "1. ... e2e4", the move in the first group.
const std::regex& XboardMoveLine();

// A result an engine announces: "1-0 {...}", "0-1 {...}", "1/2-1/2 {...}",
// or the console's "White mates!", "Black mates!", "Drawn Game!".
bool IsResultLine(const std::string& line);

// Whether the side to move on the referee's board has a move that mates.
bool MateInOne();

// Whether a result an engine announced fits the referee's position
// (`result`, "" while the game goes on): a mate claim needs a mate, or (at
// the console, where the mating move is not shown) a mate in one for the
// side to move; a draw claim needs a draw.
bool ClaimHolds(const std::string& claim, const std::string& result);

// Whether an announced result gives the game to White or to Black: the
// console's "White mates!" or a GUI's "1-0 {White mates}".
bool WhiteClaims(const std::string& claim);
bool BlackClaims(const std::string& claim);

// The result of a mate claimed before the referee has seen the mating move.
std::string ClaimedMate(const std::string& claim);

enum class Answer { kMove, kClaim, kRejected, kResign, kHang, kCrash };

// Reads an engine's lines until its move, a result it announces, its
// resignation (not at the console), or a complaint about the move it was
// sent. With `score`, the score of the last thinking line ("depth score time
// nodes ...", in centipawns for the side to move) is kept there; it is left
// empty when no thinking line came.
Answer AwaitMove(Engine& engine, long timeoutMs, const std::regex& moveLine, std::string& text,
                 bool console, std::optional<int>* score = nullptr);

// Sends "ping" and reads up to its "pong", dropping anything left from the
// last game; a move met on the way was made with no turn to move, and is
// counted in `strays`. False when the engine does not answer.
bool Synchronise(Engine& engine, int number, const std::regex& moveLine, int& strays);

// "level MPS MIN:SEC INC" for a time control; the base in whole seconds, the
// increment with its fraction.
std::string LevelCommand(const TimeControl& control);

// ---------------------------------------------------------------------------
// UCI
// ---------------------------------------------------------------------------

struct Bestmove {
    std::string move, ponder;
    // The score of the last "info ... score" line before it, in centipawns
    // for the side to move; a mate in n is 100000 - n, being mated in n
    // -100000 + n.
    std::optional<int> score;
};

enum class Wait { kDone, kHang, kCrash };

// Reads lines until one is `wanted`; "bestmove" lines met on the way are
// counted in `strays`, as nothing asked for them. With `seen`, the lines
// before `wanted` are kept there.
Wait AwaitLine(Engine& engine, const std::string& wanted, long timeoutMs, int& strays,
               std::vector<std::string>* seen = nullptr);

// Reads lines until "bestmove"; "info" and the like pass, a "readyok" or
// "uciok" here was never asked for and is counted in `strays`.
Wait AwaitBestmove(Engine& engine, long timeoutMs, Bestmove& best, int& strays);

// What is sent after "uciok": lines ("setoption ...") made from what the
// engine told before it (its "id" and "option" lines).
using UciOptions = std::function<std::vector<std::string>(const std::vector<std::string>& told)>;

// "uci" to "uciok", the lines `options` makes, and "isready" to "readyok",
// each answer within `timeoutMs`. False with `why` when an answer did not
// come.
bool UciHandshake(Engine& engine, const UciOptions& options, long timeoutMs, std::string& why);

// The clocks as "go" gives them; movestogo for the side `mover` when the
// time control has sessions.
std::string ClockWords(const GameClocks& clocks, int mover);

}  // namespace velmorant::soak
