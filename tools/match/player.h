// An engine of a match as the game sees it, whatever protocol it speaks:
// started with its options, told of a new game, asked for its moves with
// the clocks or a node limit, and ended. Each game starts its engines
// afresh.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/run_state.h"
#include "soak/protocol.h"

namespace velmorant::match {

enum class Protocol { kUci, kXboard };

// An engine as the command line names it.
struct EngineSetup {
    std::string name;  // in the game scores and the summary
    std::string program;
    std::vector<std::string> args;
    Protocol protocol = Protocol::kUci;
    // UCI "setoption name K value V", xboard "option K=V".
    std::vector<std::pair<std::string, std::string>> options;
    // xboard: lines sent after each game's set-up (e.g. "fullrand").
    std::vector<std::string> setup;
    long nodes = 0;  // nodes per move (UCI "go nodes"); 0: the clock

    // Everything that makes the engine play as it does, on one line.
    std::string Describe() const;
};

// What came back when an engine was asked for a move.
struct Reply {
    enum class Kind { kMove, kClaim, kResign, kFault };
    Kind kind = Kind::kFault;
    std::string text;              // the move, the claim, or what went wrong
    std::optional<int> score;      // centipawns for the mover, when it said
    int Faults::*fault = nullptr;  // with kFault: the counter it goes to
};

// What a failure to start or to set up a game counts as: the fault's
// counter, or nullptr when all went well.
using Fault = int Faults::*;

class Player {
public:
    explicit Player(const EngineSetup& engine) : setup_(engine), engine_(engine.program, engine.args) {}
    virtual ~Player() = default;

    // Starts the engine and sets its table size and options; a fault with
    // `why` when it does not answer. `told` gets the name it gives itself
    // ("" when none).
    Fault Start(int hashMb, std::string& why, std::string& told);
    // A new game from `start`, under `control` unless the engine plays by
    // nodes; a fault with `why` when the engine did not take it.
    virtual Fault NewGame(const soak::Line& start, const soak::TimeControl& control,
                          std::string& why) = 0;
    // Asks for the move of `side` in the game so far (`game`: its start and
    // every move), the clocks as they stand; waits at most `timeoutMs`.
    virtual Reply Move(const soak::Line& game, const soak::GameClocks& clocks, int side,
                       long timeoutMs) = 0;
    // Whether the engine can be given a position to start from (xboard's
    // setboard); one that cannot only plays games whose openings give their
    // moves. Known once started.
    virtual bool SetsUpPositions() const { return true; }
    // Tells the engine how the game ended.
    virtual void GameOver(const std::string& result) = 0;
    // Ends the engine ("quit" first); false when it did not end cleanly.
    bool Stop() { return engine_.Stop(true); }
    bool SanitizerSpoke() const { return engine_.SanitizerSpoke(); }
    const EngineSetup& Setup() const { return setup_; }

protected:
    // The protocol's greeting, the table size and the options, once the
    // process runs.
    virtual Fault Handshake(int hashMb, std::string& why, std::string& told) = 0;

    EngineSetup setup_;
    soak::Engine engine_;
};

std::unique_ptr<Player> MakePlayer(const EngineSetup& engine);

}  // namespace velmorant::match
