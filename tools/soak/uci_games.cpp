// Games between two engines over UCI. The referee keeps both clocks, with the
// increment and the moves per session, and sends every move as
// "position ... moves ..." and "go wtime btime winc binc [movestogo]".
//
// With pondering, an engine that answers "bestmove X ponder Y" is sent the
// position after X and Y with "go ponder". When the opponent's move comes:
// Y was played, and the engine is told "ponderhit", its clock running from
// then; another move was played, and it is told "stop", its bestmove for
// the wrong position is read, checked and dropped, and the real position
// and "go" follow. Every "go" must get exactly one "bestmove"; a bestmove
// while pondering, before "ponderhit" or "stop", or a "readyok" nobody
// asked for counts as an answer out of order.
//
// Time: the referee's stopwatch runs from the write of "go" (or
// "ponderhit") to the read of "bestmove", so it includes both pipes and the
// scheduler of a machine that runs both engines and the referee. A move
// loses on time when it leaves its clock below minus the margin; one that
// ends below zero but within the margin is counted as late, not lost.
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "soak/common.h"
#include "soak/modes.h"

namespace velmorant::soak {

namespace {

constexpr long kAnswerMs = 5000;      // an answer that needs no search: readyok, uciok, after stop
constexpr long kHangSlackMs = 10000;  // over the mover's clock before its silence is a hang

// An engine of the match, and what it is thinking about on the opponent's
// time.
struct Player {
    explicit Player(const std::string& binary) : engine(binary, {}) {}
    Engine engine;
    bool pondering = false;
    std::string expected;  // the reply it ponders on
    Line ponderLine;       // the position it ponders, with that reply played
};

}  // namespace

int UciSoak(const MatchSettings& settings) {
    std::mt19937 random(settings.seed);
    Referee referee;
    Tally tally;
    Openings openings;
    std::string error;
    if (!settings.positions.empty() && !openings.Load(settings.positions, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 2;
    }
    Player playerA(settings.engineA), playerB(settings.engineB);
    Player* players[2] = {&playerA, &playerB};
    const TimeControl& control = settings.clock;
    bool running = false;

    for (int game = 0; game < settings.games; game++) {
        // 1. Fresh engines after a failure; both told about the new game.
        if (!running) {
            for (Player* p : players) {
                p->engine.Stop();
                p->pondering = false;
                if (!p->engine.Start()) return 2;
            }
            running = true;
            for (Player* p : players) {
                auto ponder = [&settings](const std::vector<std::string>&) {
                    return settings.ponder
                               ? std::vector<std::string>{"setoption name Ponder value true"}
                               : std::vector<std::string>{};
                };
                if (running && !UciHandshake(p->engine, ponder, kAnswerMs, error)) {
                    tally.crashes++;
                    Report("no handshake", {}, p->engine.Name() + ": " + error);
                    running = false;
                }
            }
            if (!running) continue;
        }
        const auto gameStarted = Clock::now();
        const Line start = openings.Next(random, referee);
        for (Player* p : players) {
            int strays = 0;
            p->engine.Send("ucinewgame\nisready\n");
            if (AwaitLine(p->engine, "readyok", kAnswerMs, strays) != Wait::kDone) {
                tally.hangs++;
                Report("no readyok after ucinewgame", start, p->engine.Name());
                running = false;
            } else if (strays > 0) {
                tally.disorder++;
                Report("bestmove with no go outstanding", start, p->engine.Name());
                running = false;
            }
        }
        if (!running) continue;
        referee.Replay(start);

        // 2. Engine A plays White in even games; the side to move starts.
        Player* side[2] = {game % 2 ? &playerB : &playerA, game % 2 ? &playerA : &playerB};
        GameClocks clocks(control);
        Line moves = start;
        std::string result = referee.Result();
        bool failed = false;
        auto fail = [&](int& counter, const std::string& what, const std::string& detail) {
            counter++;
            Report(what, moves, detail);
            failed = true;
        };

        // 3. One move: the mover is asked (or told its ponder move came),
        // timed, and its move checked and played.
        while (result.empty() && !failed) {
            const int us = SideToMove;
            Player& mover = *side[us];
            const std::string go = "go " + ClockWords(clocks, us) + "\n";
            std::string line;
            bool hit = false;
            if (mover.pondering) {
                // Whatever the ponder search said so far is read first: a
                // wait of a few ms lets the reader look into the pipe.
                mover.pondering = false;
                while (mover.engine.ReadLine(line, 5) == Read::kLine)
                    if (line.rfind("bestmove", 0) == 0)
                        fail(tally.disorder, "bestmove while pondering", mover.engine.Name());
                if (failed) break;
                hit = moves.moves.back() == mover.expected;
                (hit ? tally.ponderHits : tally.ponderMisses)++;
                if (!hit) {
                    mover.engine.Send("stop\n");
                    Bestmove dropped;
                    int strays = 0;
                    const Wait w = AwaitBestmove(mover.engine, kAnswerMs, dropped, strays);
                    std::string why;
                    if (w != Wait::kDone) {
                        fail(w == Wait::kHang ? tally.hangs : tally.crashes,
                             "no bestmove after stopping a ponder search", mover.engine.Name());
                    } else if (strays > 0) {
                        fail(tally.disorder, "readyok nobody asked for", mover.engine.Name());
                    } else if (!BestmoveFits(referee, mover.ponderLine, dropped.move,
                                             dropped.ponder, why)) {
                        fail(tally.illegal, "ponder search answer",
                             mover.engine.Name() + ": " + why);
                    }
                    referee.Replay(moves);
                    if (failed) break;
                }
            }
            mover.engine.Send(hit ? "ponderhit\n" : moves.UciPosition() + "\n" + go);
            const auto started = Clock::now();
            Bestmove best;
            int strays = 0;
            const Wait w =
                AwaitBestmove(mover.engine, clocks.left[us] + kHangSlackMs, best, strays);
            const long used = MsSince(started);
            if (w != Wait::kDone) {
                fail(w == Wait::kHang ? tally.hangs : tally.crashes,
                     w == Wait::kHang ? "hang" : "crash", mover.engine.Name());
                break;
            }
            if (strays > 0) {
                fail(tally.disorder, "readyok nobody asked for", mover.engine.Name());
                break;
            }
            std::string detail;
            const GameClocks::Charged charged = clocks.Charge(us, used, detail);
            if (charged == GameClocks::Charged::kLost) {
                tally.timeLosses++;
                Report("time loss", moves, mover.engine.Name() + " " + detail);
                result = us == kWhite ? "0-1 {time}" : "1-0 {time}";
                break;
            }
            if (charged == GameClocks::Charged::kLate) tally.late++;
            if (!referee.Play(best.move)) {
                fail(tally.illegal, "illegal move " + best.move, mover.engine.Name());
                break;
            }
            moves.moves.push_back(best.move);
            result = referee.Result();

            // 4. Pondering on the reply the engine expects, unless that
            // reply is illegal or ends the game.
            if (!settings.ponder || !result.empty() || best.ponder.empty()) continue;
            if (!referee.IsLegal(best.ponder)) {
                fail(tally.illegal, "illegal ponder move " + best.ponder, mover.engine.Name());
                break;
            }
            referee.Play(best.ponder);
            const bool ends = !referee.Result().empty();
            referee.Replay(moves);
            if (ends) continue;
            mover.pondering = true;
            mover.expected = best.ponder;
            mover.ponderLine = moves;
            mover.ponderLine.moves.push_back(best.ponder);
            mover.engine.Send(mover.ponderLine.UciPosition() + "\ngo ponder " +
                              ClockWords(clocks, us) + "\n");
        }

        // 5. A search still pondering when the game ends is stopped, and its
        // answer checked.
        for (Player* p : players) {
            if (!p->pondering || failed) continue;
            p->pondering = false;
            p->engine.Send("stop\n");
            Bestmove dropped;
            int strays = 0;
            std::string why;
            const Wait w = AwaitBestmove(p->engine, kAnswerMs, dropped, strays);
            if (w != Wait::kDone)
                fail(w == Wait::kHang ? tally.hangs : tally.crashes,
                     "no bestmove after stopping a ponder search at the end", p->engine.Name());
            else if (!BestmoveFits(referee, p->ponderLine, dropped.move, dropped.ponder, why))
                fail(tally.illegal, "ponder search answer", p->engine.Name() + ": " + why);
        }
        for (Player* p : players)
            if (!failed && p->engine.SanitizerSpoke())
                fail(tally.crashes, "sanitizer report", p->engine.Name());
        tally.games++;
        if (failed) {
            running = false;
            continue;
        }
        const int plies = static_cast<int>(moves.moves.size() - start.moves.size());
        tally.Score(result, plies);
        GameLine(settings.verbose, game, plies, result, gameStarted);
    }
    for (Player* p : players) {
        if (running && !p->engine.Stop(true)) {
            tally.crashes++;
            Report("unclean exit", {}, p->engine.Name());
        }
    }
    tally.Print(settings.ponder ? "uci ponder" : "uci");
    return tally.Failures() ? 1 : 0;
}

}  // namespace velmorant::soak
