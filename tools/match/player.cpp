#include "match/player.h"

#include <regex>

namespace velmorant::match {

namespace {

using soak::Answer;
using soak::Read;
using soak::Wait;

constexpr long kAnswerMs = 5000;         // an answer that needs no search
constexpr long kFeaturesMs = 2000;       // xboard: the features of a version 2 engine
constexpr long kFeaturesDoneMs = 10000;  // ... after it asked for time with done=0

// A wait's failure as the fault it counts as.
Fault FaultOf(Wait w) {
    return w == Wait::kCrash ? &Faults::crashes : &Faults::hangs;
}

// The fault of a wait for an answer that needs no search: `missing` (with
// `missingWhy`) when the answer did not come, a protocol fault when moves
// came that nothing asked for.
Fault Answered(Fault missing, int strays, const char* missingWhy, const char* strayWhy,
               std::string& why) {
    if (missing || strays > 0) why = missing ? missingWhy : strayWhy;
    return missing ? missing : strays > 0 ? &Faults::protocol : nullptr;
}

// ---------------------------------------------------------------------------
// UCI
// ---------------------------------------------------------------------------

class UciPlayer : public Player {
public:
    using Player::Player;

    Fault Handshake(int hashMb, std::string& why, std::string& told) override {
        // The table size, the options asked for, and the engine's own book
        // off unless an option says otherwise.
        auto options = [&](const std::vector<std::string>& lines) {
            std::vector<std::string> sent{"setoption name Hash value " + std::to_string(hashMb)};
            bool book = false;
            for (const auto& [name, value] : setup_.options) {
                sent.push_back("setoption name " + name + " value " + value);
                book = book || name == "OwnBook";
            }
            for (const std::string& line : lines) {
                if (line.rfind("id name ", 0) == 0) told = line.substr(8);
                if (!book && line.rfind("option name OwnBook ", 0) == 0)
                    sent.push_back("setoption name OwnBook value false");
            }
            return sent;
        };
        if (soak::UciHandshake(engine_, options, kAnswerMs, why)) return nullptr;
        return &Faults::protocol;
    }

    Fault NewGame(const soak::Line&, const soak::TimeControl&, std::string& why) override {
        int strays = 0;
        engine_.Send("ucinewgame\nisready\n");
        const Wait w = soak::AwaitLine(engine_, "readyok", kAnswerMs, strays);
        return Answered(w == Wait::kDone ? nullptr : FaultOf(w), strays,
                        "no readyok after ucinewgame", "bestmove with no go outstanding", why);
    }

    Reply Move(const soak::Line& game, const soak::GameClocks& clocks, int side,
               long timeoutMs) override {
        const std::string go = setup_.nodes > 0 ? "go nodes " + std::to_string(setup_.nodes)
                                               : "go " + soak::ClockWords(clocks, side);
        engine_.Send(game.UciPosition() + "\n" + go + "\n");
        soak::Bestmove best;
        int strays = 0;
        const Wait w = soak::AwaitBestmove(engine_, timeoutMs, best, strays);
        Reply reply;
        if (w != Wait::kDone) {
            reply.text = w == Wait::kHang ? "no bestmove in time" : "the engine is gone";
            reply.fault = FaultOf(w);
        } else if (strays > 0) {
            reply.text = "readyok nobody asked for";
            reply.fault = &Faults::protocol;
        } else {
            reply.kind = Reply::Kind::kMove;
            reply.text = best.move;
            reply.score = best.score;
        }
        return reply;
    }

    void GameOver(const std::string&) override {}
};

// ---------------------------------------------------------------------------
// xboard
// ---------------------------------------------------------------------------

// A move line of an xboard engine: "move" and the move in coordinate
// notation or in SAN, which the game reads either way.
const std::regex& AnyMoveLine() {
    static const std::regex kMoveLine(R"(^(?:move|\d+\. \.\.\.) (\S+)$)");
    return kMoveLine;
}

class XboardPlayer : public Player {
public:
    using Player::Player;

    Fault Handshake(int hashMb, std::string& why, std::string& told) override {
        engine_.Send("xboard\nprotover 2\n");
        // 1. The features, until "done=1"; an engine that says nothing in
        // two seconds speaks the first version of the protocol.
        static const std::regex kFeature(R"re((\w+)=("[^"]*"|\S+))re");
        auto deadline = soak::Clock::now() + std::chrono::milliseconds(kFeaturesMs);
        std::string line;
        for (bool done = false; !done;) {
            const Read r = engine_.ReadLine(line, soak::MsUntil(deadline));
            if (r == Read::kClosed) {
                why = "the engine is gone before its features";
                return &Faults::crashes;
            }
            if (r == Read::kTimeout) break;
            if (line.rfind("feature ", 0) != 0) continue;
            for (std::sregex_iterator f(line.begin(), line.end(), kFeature), end; f != end; ++f) {
                const std::string name = (*f)[1], value = (*f)[2];
                const std::string bare = value.size() >= 2 && value[0] == '"'
                                             ? value.substr(1, value.size() - 2)
                                             : value;
                if (name == "myname") told = bare;
                if (name == "setboard") setboard_ = bare == "1";
                if (name == "usermove") usermove_ = bare == "1";
                if (name == "ping") ping_ = bare == "1";
                if (name == "memory") memory_ = bare == "1";
                if (name == "done" && bare == "0")
                    deadline = soak::Clock::now() + std::chrono::milliseconds(kFeaturesDoneMs);
                if (name == "done" && bare == "1") done = true;
            }
        }
        // 2. The table size and the options.
        std::string text;
        if (memory_) text += "memory " + std::to_string(hashMb) + "\n";
        for (const auto& [name, value] : setup_.options)
            text += "option " + name + "=" + value + "\n";
        engine_.Send(text);
        return nullptr;
    }

    Fault NewGame(const soak::Line& start, const soak::TimeControl& control,
                  std::string& why) override {
        // The engine waits in force mode, with the clocks, thinking shown,
        // no pondering, at the opening's position: played from the start
        // when the opening gives its moves, else set up.
        std::string text = "new\nforce\n" + soak::LevelCommand(control) + "post\neasy\n";
        if (!start.fen.empty()) {
            if (!setboard_) {
                why =
                    "the engine cannot set up a position (no setboard) and the opening gives "
                    "no moves";
                return &Faults::protocol;
            }
            text += "setboard " + start.fen + "\n";
        }
        for (const std::string& move : start.moves) text += MoveCommand(move);
        for (const std::string& line : setup_.setup) text += line + "\n";
        engine_.Send(text);
        sent_ = start.moves.size();
        playing_ = false;
        if (!ping_) return nullptr;
        int strays = 0;
        const bool ponged = soak::Synchronise(engine_, ++pings_, AnyMoveLine(), strays);
        return Answered(ponged ? nullptr : &Faults::hangs, strays, "no pong",
                        "a move with no turn to move", why);
    }

    Reply Move(const soak::Line& game, const soak::GameClocks& clocks, int side,
               long timeoutMs) override {
        // The clocks in centiseconds, the moves the engine has not seen, and
        // "go" the first time it is to move.
        std::string text = "time " + std::to_string(clocks.left[side] / 10) + "\notim " +
                           std::to_string(clocks.left[1 - side] / 10) + "\n";
        for (size_t i = sent_; i < game.moves.size(); i++) text += MoveCommand(game.moves[i]);
        if (!playing_) text += "go\n";
        playing_ = true;
        engine_.Send(text);
        Reply reply;
        const Answer answer = soak::AwaitMove(engine_, timeoutMs, AnyMoveLine(),
                                              reply.text, false, &reply.score);
        switch (answer) {
            case Answer::kMove:
                reply.kind = Reply::Kind::kMove;
                sent_ = game.moves.size() + 1;
                break;
            case Answer::kClaim:
                reply.kind = Reply::Kind::kClaim;
                break;
            case Answer::kResign:
                reply.kind = Reply::Kind::kResign;
                break;
            case Answer::kRejected:
                reply.fault = &Faults::rejected;
                break;
            case Answer::kHang:
                reply.text = "no move in time";
                reply.fault = &Faults::hangs;
                break;
            case Answer::kCrash:
                reply.text = "the engine is gone";
                reply.fault = &Faults::crashes;
                break;
        }
        return reply;
    }

    void GameOver(const std::string& result) override { engine_.Send("result " + result + "\n"); }

    bool SetsUpPositions() const override { return setboard_; }

private:
    std::string MoveCommand(const std::string& move) const {
        return (usermove_ ? "usermove " : "") + move + "\n";
    }

    bool setboard_ = false, usermove_ = false, ping_ = false, memory_ = false;
    bool playing_ = false;  // out of force mode: the engine answers the moves it is sent
    size_t sent_ = 0;       // the game's moves the engine knows
    int pings_ = 0;
};

}  // namespace

Fault Player::Start(int hashMb, std::string& why, std::string& told) {
    if (!engine_.Start()) {
        why = "cannot start " + setup_.program;
        return &Faults::crashes;
    }
    return Handshake(hashMb, why, told);
}

std::string EngineSetup::Describe() const {
    std::string text = "cmd=" + program;
    for (const std::string& a : args) text += " " + a;
    text += protocol == Protocol::kUci ? " proto=uci" : " proto=xboard";
    if (nodes > 0) text += " nodes=" + std::to_string(nodes);
    for (const auto& [name, value] : options) text += " option." + name + "=" + value;
    for (const std::string& line : setup) text += " setup=" + line;
    return text;
}

std::unique_ptr<Player> MakePlayer(const EngineSetup& engine) {
    if (engine.protocol == Protocol::kXboard) return std::make_unique<XboardPlayer>(engine);
    return std::make_unique<UciPlayer>(engine);
}

}  // namespace velmorant::match
