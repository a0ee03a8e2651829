// Analysis sessions: one engine process per session, sent a random stream
// of twenty to sixty commands with pauses of up to 300 ms between them, as
// a GUI's analysis board sends them. Every answer the protocol owes is
// awaited, in order, within a bound from the command that asks for it; an
// answer that never comes is a hang, one that comes unasked or out of turn
// a failure of order, and every move an answer names is checked for
// legality in the position it was asked about.
//
// UCI: "readyok" per "isready" (5 s), "bestmove" per "go": once stopped
// (5 s after "stop"), or within its limit ("go depth", "go nodes",
// "go movetime", a clock) plus the bound; "go infinite" and "go ponder"
// must not answer before "stop" (or "ponderhit"). The engine reads its
// input in order, so a "readyok" for an "isready" sent after a "stop" must
// follow the bestmove of the search that "stop" ended. A GUI does not queue
// a second "go" behind a search it has not stopped, and neither does this
// one: it stops the search or waits for its answer first.
//
// xboard: "pong N" per "ping N" (5 s), in order; "stat01" per "." while
// the engine analyses: a "." is owed an answer when it was sent after the
// engine had shown a thinking line for the current position (a "ping" sent
// after the position changed and answered before that line proves the line
// is the new search's), the position has more than one legal move, and no
// thinking line showed the analysis at its end (a mate found or the
// deepest iteration). The answers to the "."s before a "ping" must all come
// before its "pong". No move may be played in analysis or force mode.
#include <cstdio>
#include <deque>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "movegen/movegen.h"
#include "soak/common.h"
#include "soak/modes.h"

namespace velmorant::soak {

namespace {

constexpr long kAnswerMs = 5000;        // an answer that needs no search
constexpr long kShortSearchMs = 20000;  // "go depth" of at most five plies, "go nodes"
constexpr int kMaxGoDepth = 5;
constexpr int kDeepestIteration = 25;  // the last iteration an endless analysis runs

// ---------------------------------------------------------------------------
// Positions for analysis
// ---------------------------------------------------------------------------

// Positions where the game is over or nearly: a mate, a stalemate, a single
// legal move.
const Line kEdgePositions[] = {
    {"", {"f2f3", "e7e5", "g2g4", "d8h4"}},        // White is mated
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}},        // Black is stalemated
    {"k7/8/8/8/8/8/6q1/7K w - - 0 1", {}},         // the king must take the queen
    {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {}},  // mate in one on the back rank
};

// The next position a session looks at: a new random opening, a set-up
// position, the current one a few moves on, or an edge case.
Line NextPosition(std::mt19937& random, Referee& referee, Openings& file, const Line& current) {
    const unsigned pick = random() % 10;
    if (pick < 3) return RandomOpening(random, referee);
    if (pick < 5) {
        if (file.FromFile()) return file.Next(random, referee);
        RandomOpening(random, referee);
        return Line{referee.Fen(), {}};
    }
    if (pick < 9) {
        Line next = current;
        referee.Replay(next);
        for (unsigned k = 1 + random() % 3; k > 0 && referee.Result().empty(); k--) {
            const std::vector<std::string> legal = referee.LegalMoves();
            next.moves.push_back(legal[random() % legal.size()]);
            referee.Play(next.moves.back());
        }
        return next;
    }
    const size_t edges = sizeof kEdgePositions / sizeof kEdgePositions[0];
    return kEdgePositions[random() % edges];
}

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

struct SessionTally {
    int sessions = 0, commands = 0, searches = 0, answers = 0;
    int crashes = 0, hangs = 0, illegal = 0, disorder = 0, rejected = 0;

    int Failures() const { return crashes + hangs + illegal + disorder + rejected; }
    void Print(const char* mode) const {
        std::printf(
            "soak %s: sessions %d (commands %d, searches %d, answers checked %d) crashes %d "
            "hangs %d illegal %d lost-or-out-of-order %d rejected %d\n",
            mode, sessions, commands, searches, answers, crashes, hangs, illegal, disorder,
            rejected);
        std::fflush(stdout);
    }
};

// What a session sent, for the report of a failure.
struct Transcript {
    std::vector<std::string> sent;
    void Add(const std::string& text) { sent.push_back(text); }
    std::string Tail() const {
        std::string text;
        for (size_t i = sent.size() > 12 ? sent.size() - 12 : 0; i < sent.size(); i++)
            text += "\n    > " + sent[i];
        return text;
    }
};

// ---------------------------------------------------------------------------
// UCI
// ---------------------------------------------------------------------------

enum class GoKind { kInfinite, kPonder, kDepth, kNodes, kMovetime, kClock };

// A "go" awaiting its "bestmove".
struct PendingGo {
    int id;
    Line line;
    GoKind kind;
    std::vector<std::string> searchmoves;
    Clock::time_point sentAt;
    long limitMs;  // its own limit plus the bound; for endless searches, once released
    bool stopped = false;
    bool hit = false;  // "ponderhit" sent
    Clock::time_point releasedAt;

    bool Endless() const { return kind == GoKind::kInfinite || kind == GoKind::kPonder; }
    bool Released() const { return stopped || hit; }
    Clock::time_point Deadline() const {
        if (stopped) return releasedAt + std::chrono::milliseconds(kAnswerMs);
        if (Endless())
            return hit ? releasedAt + std::chrono::milliseconds(limitMs) : Clock::time_point::max();
        return sentAt + std::chrono::milliseconds(limitMs);
    }
};

struct PendingReady {
    Clock::time_point sentAt;
    int needBestmoves;  // bestmoves that must come first: those of searches stopped before it
};

class UciSession {
public:
    UciSession(const std::string& binary, std::mt19937& random, Referee& referee, Openings& file,
               SessionTally& tally)
        : engine_(binary, {}), random_(random), referee_(referee), file_(file), tally_(tally) {}

    void Run() {
        if (!engine_.Start()) {
            Fail(tally_.crashes, "cannot start");
            return;
        }
        Send("uci");
        std::string line;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
        while (line != "uciok") {
            const Read r = engine_.ReadLine(line, MsUntil(deadline));
            if (r != Read::kLine)
                return Fail(r == Read::kTimeout ? tally_.hangs : tally_.crashes, "no uciok");
        }
        const int commands = 20 + static_cast<int>(random_() % 41);
        for (int i = 0; i < commands && ok_; i++) {
            Step();
            if (ok_) Pump(Clock::now() + std::chrono::milliseconds(random_() % 301));
        }
        // The end: every search stopped, every answer in.
        if (ok_ && !gos_.empty() && gos_.back().Endless() && !gos_.back().stopped) Stop();
        if (ok_) Send("isready"), readies_.push_back({Clock::now(), LastStoppedId()});
        while (ok_ && (!gos_.empty() || !readies_.empty()))
            Pump(Clock::now() + std::chrono::milliseconds(50));
        if (ok_ && !engine_.Stop(true)) Fail(tally_.crashes, "unclean exit");
        engine_.Stop();
    }

private:
    void Send(const std::string& text) {
        engine_.Send(text + "\n");
        transcript_.Add(text);
        tally_.commands++;
    }

    void Fail(int& counter, const std::string& what) {
        counter++;
        ok_ = false;
        std::fprintf(stderr, "analysis-uci: %s (%s)%s\n", what.c_str(), engine_.Name().c_str(),
                     transcript_.Tail().c_str());
    }

    int LastStoppedId() const {
        int id = 0;
        for (const PendingGo& go : gos_)
            if (go.stopped) id = go.id;
        return id;
    }

    // The last "go" still searching by itself or waiting to be stopped.
    PendingGo* Running() { return gos_.empty() || gos_.back().stopped ? nullptr : &gos_.back(); }

    void Stop() {
        Send("stop");
        PendingGo* go = Running();
        if (go) go->stopped = true, go->releasedAt = Clock::now();
    }

    // One command of the stream, or a burst a GUI sends at once.
    void Step() {
        PendingGo* go = Running();
        const unsigned roll = random_() % 100;
        if (go && go->Endless() && !go->hit) {
            if (roll < 35) return Stop();
            if (roll < 55) return Ready();
            if (roll < 70 && go->kind == GoKind::kPonder) {
                Send("ponderhit");
                go->hit = true;
                go->releasedAt = Clock::now();
                return;
            }
            if (roll < 85) {
                // "stop", the next position and its search at once.
                Stop();
                SetPosition();
                return NewGo();
            }
            return;  // just a pause
        }
        if (roll < 15) return Ready();
        if (roll < 20) return Stop();             // ends a short search, or nothing
        if (roll < 23) return Send("ponderhit");  // nothing to hit: passed over
        // What follows needs the engine idle: a running search is stopped or
        // its answer awaited.
        if (go && !go->stopped) {
            if (random_() % 2) {
                Stop();
            } else {
                const int id = go->id;
                while (ok_ && !gos_.empty() && gos_.back().id == id)
                    Pump(Clock::now() + std::chrono::milliseconds(20));
                if (!ok_) return;
            }
        }
        if (roll < 35) {
            Send("ucinewgame");
            positionKnown_ = false;
            if (random_() % 2) Ready();
            return;
        }
        if (roll < 55) return SetPosition();
        if (!positionKnown_) SetPosition();
        NewGo();
    }

    void Ready() {
        Send("isready");
        readies_.push_back({Clock::now(), LastStoppedId()});
    }

    void SetPosition() {
        position_ = NextPosition(random_, referee_, file_, position_);
        Send(position_.UciPosition());
        positionKnown_ = true;
    }

    // A search of the position the engine has: endless, pondering, or
    // bounded by depth, nodes, time or a clock.
    void NewGo() {
        PendingGo go{++goCount_, position_, GoKind::kInfinite, {}, {}, 0, false, false, {}};
        referee_.Replay(position_);
        const int mover = SideToMove;
        const unsigned roll = random_() % 100;
        std::string text = "go";
        const long clockMs = 200 + static_cast<long>(random_() % 2800);
        const std::string clocks =
            (mover == kWhite ? " wtime " : " btime ") + std::to_string(clockMs) +
            (mover == kWhite ? " btime " : " wtime ") + std::to_string(200 + random_() % 2800) +
            (random_() % 2 ? " winc 50 binc 50" : "") +
            (random_() % 3 == 0 ? " movestogo " + std::to_string(1 + random_() % 30) : "");
        if (roll < 30) {
            go.kind = GoKind::kInfinite;
            text += " infinite";
        } else if (roll < 45) {
            go.kind = GoKind::kPonder;
            go.limitMs = clockMs + kAnswerMs;
            text += " ponder" + clocks;
        } else if (roll < 60) {
            go.kind = GoKind::kDepth;
            go.limitMs = kShortSearchMs;
            text += " depth " + std::to_string(1 + random_() % kMaxGoDepth);
        } else if (roll < 70) {
            go.kind = GoKind::kNodes;
            go.limitMs = kShortSearchMs;
            text += " nodes " + std::to_string(1000 + random_() % 200000);
        } else if (roll < 85) {
            go.kind = GoKind::kMovetime;
            const long ms = 10 + static_cast<long>(random_() % 500);
            go.limitMs = ms + kAnswerMs;
            text += " movetime " + std::to_string(ms);
        } else {
            go.kind = GoKind::kClock;
            go.limitMs = clockMs + kAnswerMs;
            text += clocks;
        }
        // Now and then the search is held to a few of the legal moves.
        const std::vector<std::string> legal = referee_.LegalMoves();
        if (go.kind != GoKind::kPonder && !legal.empty() && random_() % 5 == 0) {
            text += " searchmoves";
            for (unsigned k = 1 + random_() % 3; k > 0; k--) {
                go.searchmoves.push_back(legal[random_() % legal.size()]);
                text += " " + go.searchmoves.back();
            }
        }
        Send(text);
        go.sentAt = Clock::now();
        gos_.push_back(go);
        tally_.searches++;
    }

    // Reads and checks the engine's lines until `until`, or until a bound
    // runs out.
    void Pump(Clock::time_point until) {
        while (ok_) {
            Clock::time_point wake = until;
            const char* owed = nullptr;
            if (!readies_.empty() &&
                readies_.front().sentAt + std::chrono::milliseconds(kAnswerMs) < wake)
                wake = readies_.front().sentAt + std::chrono::milliseconds(kAnswerMs),
                owed = "no readyok";
            if (!gos_.empty() && gos_.front().Deadline() < wake)
                wake = gos_.front().Deadline(), owed = "no bestmove";
            std::string line;
            const Read r = engine_.ReadLine(line, MsUntil(wake));
            if (r == Read::kClosed) return Fail(tally_.crashes, "the engine closed its output");
            if (r == Read::kTimeout) {
                if (owed) return Fail(tally_.hangs, owed);
                if (Clock::now() >= until) return;
                continue;
            }
            Take(line);
        }
    }

    void Take(const std::string& line) {
        if (line == "readyok") {
            if (readies_.empty()) return Fail(tally_.disorder, "readyok with no isready");
            if (bestmoves_ < readies_.front().needBestmoves)
                return Fail(tally_.disorder, "readyok before the bestmove of a stopped search");
            readies_.pop_front();
            tally_.answers++;
            return;
        }
        if (line == "uciok") return Fail(tally_.disorder, "uciok with no uci");
        if (line.rfind("bestmove", 0) != 0) return;
        if (gos_.empty()) return Fail(tally_.disorder, "bestmove with no go: " + line);
        const PendingGo go = gos_.front();
        gos_.pop_front();
        bestmoves_++;
        if (go.Endless() && !go.Released())
            return Fail(tally_.disorder, "bestmove before stop or ponderhit: " + line);
        std::istringstream words(line);
        std::string word, best, ponder;
        words >> word >> best;
        if (words >> word && word == "ponder") words >> ponder;
        std::string why;
        if (!BestmoveFits(referee_, go.line, best, ponder, why))
            return Fail(tally_.illegal, why + " in " + go.line.UciPosition());
        if (!go.searchmoves.empty() && best != "0000") {
            bool listed = false;
            for (const std::string& m : go.searchmoves) listed = listed || m == best;
            if (!listed) return Fail(tally_.illegal, "bestmove " + best + " outside searchmoves");
        }
        tally_.answers++;
    }

    Engine engine_;
    std::mt19937& random_;
    Referee& referee_;
    Openings& file_;
    SessionTally& tally_;
    Transcript transcript_;
    bool ok_ = true;
    Line position_;
    bool positionKnown_ = false;
    std::deque<PendingGo> gos_;
    std::deque<PendingReady> readies_;
    int goCount_ = 0;
    int bestmoves_ = 0;
};

// ---------------------------------------------------------------------------
// xboard
// ---------------------------------------------------------------------------

struct PendingPing {
    int number;
    Clock::time_point sentAt;
    int dots, owedDots;  // "."s sent before it, and those of them owed an answer
};

class XboardSession {
public:
    XboardSession(const std::string& binary, std::mt19937& random, Referee& referee, Openings& file,
                  SessionTally& tally)
        : engine_(binary, {"xboard"}),
          random_(random),
          referee_(referee),
          file_(file),
          tally_(tally) {}

    void Run() {
        if (!engine_.Start()) return Fail(tally_.crashes, "cannot start");
        Send("xboard");
        Send("protover 2");
        std::string line;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
        while (line.find("done=1") == std::string::npos) {
            const Read r = engine_.ReadLine(line, MsUntil(deadline));
            if (r != Read::kLine)
                return Fail(r == Read::kTimeout ? tally_.hangs : tally_.crashes, "no features");
        }
        NewGame();
        const int commands = 20 + static_cast<int>(random_() % 41);
        for (int i = 0; i < commands && ok_; i++) {
            Step();
            if (ok_) Pump(Clock::now() + std::chrono::milliseconds(random_() % 301));
        }
        if (ok_ && analysing_) Send("exit"), analysing_ = false;
        if (ok_) Ping();
        while (ok_ && !pings_.empty()) Pump(Clock::now() + std::chrono::milliseconds(50));
        if (ok_ && !engine_.Stop(true)) Fail(tally_.crashes, "unclean exit");
        engine_.Stop();
    }

private:
    void Send(const std::string& text) {
        engine_.Send(text + "\n");
        transcript_.Add(text);
        tally_.commands++;
    }

    void Fail(int& counter, const std::string& what) {
        counter++;
        ok_ = false;
        std::fprintf(stderr, "analysis-xboard: %s (%s)%s\n", what.c_str(), engine_.Name().c_str(),
                     transcript_.Tail().c_str());
    }

    // A command that ends the running analysis, which starts again once the
    // command is carried out: what was seen of the analysis belongs to the
    // old search until a "ping" sent from now on is answered, and a "."
    // read between the two searches is not answered.
    void SearchRestarted() {
        barrierPing_ = -1;
        barrierPassed_ = false;
        searchSeen_ = false;
    }

    // The position changed: a new search, and a new position to finish.
    void PositionChanged() {
        SearchRestarted();
        finishedSeen_ = false;
        referee_.Replay(position_);
        legalMoves_ = static_cast<int>(referee_.LegalMoves().size());
    }

    void NewGame() {
        Send("new");
        Send("force");
        analysing_ = false;
        position_ = Line{};
        PositionChanged();
    }

    void Ping() {
        const int number = ++pingCount_;
        Send("ping " + std::to_string(number));
        if (barrierPing_ < 0) barrierPing_ = number;
        pings_.push_back({number, Clock::now(), dots_, owedDots_});
        dots_ = owedDots_ = 0;
    }

    void Step() {
        const unsigned roll = random_() % 100;
        referee_.Replay(position_);
        if (roll < 12) {
            Send("analyze");
            SearchRestarted();
            if (!analysing_) tally_.searches++;
            analysing_ = true;
        } else if (roll < 18) {
            Send("exit");
            analysing_ = false;
        } else if (roll < 38) {
            Send(".");
            dots_++;
            // Owed when the engine is seen analysing this very position;
            // settled at the next pong, when the end of the analysis may
            // have come to light.
            if (analysing_ && searchSeen_ && legalMoves_ > 1) owedDots_++;
            if (random_() % 2) Ping();
        } else if (roll < 55) {
            Ping();
        } else if (roll < 72) {
            const std::vector<std::string> legal = referee_.LegalMoves();
            if (legal.empty()) return;
            position_.moves.push_back(legal[random_() % legal.size()]);
            Send(position_.moves.back());
            PositionChanged();
        } else if (roll < 78) {
            if (position_.moves.empty()) return;
            position_.moves.pop_back();
            Send("undo");
            PositionChanged();
        } else if (roll < 83) {
            NewGame();
        } else if (roll < 93) {
            position_ = NextPosition(random_, referee_, file_, position_);
            referee_.Replay(position_);
            position_ = Line{referee_.Fen(), {}};
            Send("setboard " + position_.fen);
            PositionChanged();
        } else {
            Send(random_() % 2 ? "hard" : "easy");
            SearchRestarted();
        }
    }

    void Pump(Clock::time_point until) {
        static const std::regex kThinking(R"(^\s*(\d+)\s+(-?\d+)\s+\d+\s+\d+.*$)");
        static const std::regex kMove(R"(^(move\s|\d+\. \.\.\. ).*)");
        while (ok_) {
            Clock::time_point wake = until;
            bool owed = false;
            if (!pings_.empty() &&
                pings_.front().sentAt + std::chrono::milliseconds(kAnswerMs) < wake)
                wake = pings_.front().sentAt + std::chrono::milliseconds(kAnswerMs), owed = true;
            std::string line;
            const Read r = engine_.ReadLine(line, MsUntil(wake));
            if (r == Read::kClosed) return Fail(tally_.crashes, "the engine closed its output");
            if (r == Read::kTimeout) {
                if (owed)
                    return Fail(tally_.hangs, "no pong " + std::to_string(pings_.front().number));
                if (Clock::now() >= until) return;
                continue;
            }
            std::smatch m;
            if (line.rfind("stat01:", 0) == 0) {
                statusLines_++;
            } else if (line.rfind("pong ", 0) == 0) {
                Pong(line);
            } else if (std::regex_match(line, m, kThinking)) {
                if (barrierPing_ < 0 || !barrierPassed_) continue;
                searchSeen_ = true;
                if (std::stoi(m[1]) >= kDeepestIteration || std::stol(m[2]) >= 100000)
                    finishedSeen_ = true;
            } else if (std::regex_match(line, kMove)) {
                Fail(tally_.disorder, "a move played in analysis or force mode: " + line);
            } else if (line.rfind("Illegal move", 0) == 0 || line.rfind("Error", 0) == 0) {
                Fail(tally_.rejected, line);
            }
        }
    }

    void Pong(const std::string& line) {
        if (pings_.empty()) return Fail(tally_.disorder, line + " with no ping");
        const PendingPing ping = pings_.front();
        pings_.pop_front();
        if (line != "pong " + std::to_string(ping.number))
            return Fail(tally_.disorder, line + " for ping " + std::to_string(ping.number));
        if (ping.number >= barrierPing_ && barrierPing_ > 0) barrierPassed_ = true;
        // The "."s before this ping: no more answers than questions, and
        // every one owed answered unless the analysis was seen to end.
        const int answers = statusLines_;
        statusLines_ = 0;
        if (answers > ping.dots)
            return Fail(tally_.disorder, std::to_string(answers) + " stat01 lines for " +
                                             std::to_string(ping.dots) + " dots");
        if (answers < ping.owedDots && !finishedSeen_)
            return Fail(tally_.disorder, "a dot unanswered while analysing (" +
                                             std::to_string(answers) + " stat01 for " +
                                             std::to_string(ping.owedDots) + " owed)");
        tally_.answers += 1 + ping.owedDots;
    }

    Engine engine_;
    std::mt19937& random_;
    Referee& referee_;
    Openings& file_;
    SessionTally& tally_;
    Transcript transcript_;
    bool ok_ = true;
    bool analysing_ = false;
    Line position_;
    int legalMoves_ = 0;
    int barrierPing_ = -1;        // the first ping sent since the position changed
    bool barrierPassed_ = false;  // its pong came: thinking lines are of this position
    bool searchSeen_ = false, finishedSeen_ = false;
    int pingCount_ = 0, dots_ = 0, owedDots_ = 0, statusLines_ = 0;
    std::deque<PendingPing> pings_;
};

// Runs the sessions of one protocol and prints their summary.
template <typename Session>
int RunSessions(const char* mode, const std::string& binary, int sessions, unsigned seed,
                const std::string& positions) {
    std::mt19937 random(seed);
    Referee referee;
    Openings file;
    std::string error;
    if (!positions.empty() && !file.Load(positions, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 2;
    }
    SessionTally tally;
    for (int s = 0; s < sessions; s++) {
        Session session(binary, random, referee, file, tally);
        session.Run();
        tally.sessions++;
    }
    tally.Print(mode);
    return tally.Failures() ? 1 : 0;
}

}  // namespace

int UciAnalysisSoak(const std::string& engine, int sessions, unsigned seed,
                    const std::string& positions) {
    return RunSessions<UciSession>("analysis-uci", engine, sessions, seed, positions);
}

int XboardAnalysisSoak(const std::string& engine, int sessions, unsigned seed,
                       const std::string& positions) {
    return RunSessions<XboardSession>("analysis-xboard", engine, sessions, seed, positions);
}

}  // namespace velmorant::soak
