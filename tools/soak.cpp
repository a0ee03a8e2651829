// soak: plays many games with the engine, or runs analysis sessions, and
// counts what must never happen.
//
//   soak xboard ENGINE_A ENGINE_B GAMES BASE_SECONDS [SEED] [options]
//       two engine processes under the xboard protocol (version 2), colours
//       alternating; the referee keeps the clocks and sends "time" and
//       "otim" before every move. Options: --inc SECONDS (the increment),
//       --mps N (moves per session: the base comes again every N moves),
//       --hard (both engines think on the opponent's time).
//   soak uci ENGINE_A ENGINE_B GAMES BASE_SECONDS INC_SECONDS [ponder] [SEED] [options]
//       two engine processes under UCI; with "ponder" they ponder (see
//       soak/uci_games.cpp). Option: --mps N (sent as movestogo).
//   soak console ENGINE GAMES DEPTH [SEED] [--positions FILE]
//       one engine playing both sides at the console with "go", searching
//       DEPTH plies ("-sd").
//   soak analysis-uci ENGINE SESSIONS [SEED] [--positions FILE]
//   soak analysis-xboard ENGINE SESSIONS [SEED] [--positions FILE]
//       random streams of analysis commands, every answer checked for its
//       order and its delay (see soak/analysis.cpp).
//
// Options of the game modes: --positions FILE (games start from the set-up
// positions of FILE, in turn, instead of random openings), --margin MS (how
// far past its clock a move may end before it is lost; default 50),
// --verbose (a line for every game: length, result, seconds).
//
// A game starts from a set-up position or from two to eight random legal
// half-moves from the starting position. The referee checks every move for
// legality, ends the game on mate, stalemate, threefold repetition, the
// fifty-move rule, insufficient material or 600 half-moves, and checks the
// results the engines announce themselves.
//
// Counted: games, games past 200 half-moves, crashes (the process died,
// exited with an error or a sanitizer spoke), hangs (no answer in the clock
// time plus 10 s, or in 60 s at the console), illegal moves, time losses,
// moves the engine rejected, results announced that the position does not
// bear out, and answers lost or out of order. The last line is a summary;
// exit status 1 when any failure was counted, 2 when nothing could start.
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "driver/game.h"
#include "driver/move_entry.h"
#include "movegen/movegen.h"
#include "soak/common.h"
#include "soak/modes.h"

namespace {

using namespace velmorant;
using namespace velmorant::soak;

// ---------------------------------------------------------------------------
// The game modes
// ---------------------------------------------------------------------------

// xboard games. With "hard" the engines think on the opponent's time: an
// engine's move comes only after the opponent's move has been sent to it,
// so its clock runs from that send, as without pondering.
int XboardSoak(const MatchSettings& settings) {
    const std::regex& kMoveLine = XboardMoveLine();
    std::mt19937 random(settings.seed);
    Referee referee;
    Tally tally;
    Openings openings;
    std::string error;
    if (!settings.positions.empty() && !openings.Load(settings.positions, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 2;
    }
    const TimeControl& control = settings.clock;
    Engine engineA(settings.engineA, {"xboard"}), engineB(settings.engineB, {"xboard"});
    Engine* engines[2] = {&engineA, &engineB};
    bool running = false;

    for (int game = 0; game < settings.games; game++) {
        // 1. Fresh engines after a failure; both told about the new game.
        if (!running) {
            for (Engine* e : engines) {
                e->Stop();
                if (!e->Start()) return 2;
                e->Send("xboard\nprotover 2\n");
            }
            running = true;
        }
        const auto gameStarted = Clock::now();
        const Line opening = openings.Next(random, referee);
        const Line start{opening.moves.empty() ? opening.fen : referee.Fen(), {}};
        bool ready = true;
        int strays = 0;
        for (Engine* e : engines) {
            e->Send("new\n" + std::string(settings.ponder ? "hard\n" : "easy\n") +
                    LevelCommand(control) + "setboard " + start.fen + "\n");
            ready = ready && Synchronise(*e, game, kMoveLine, strays);
        }
        if (!ready || strays > 0) {
            (ready ? tally.disorder : tally.crashes)++;
            Report(ready ? "move with no turn to move" : "no answer to ping", start, "");
            running = false;
            continue;
        }
        referee.Begin(start.fen);

        // 2. Engine A plays White in even games; the side to move starts.
        Engine* player[2] = {game % 2 ? &engineB : &engineA, game % 2 ? &engineA : &engineB};
        GameClocks clocks(control);
        Line moves = start;
        std::string result;
        bool failed = false;
        std::string lastMove;
        auto fail = [&](int& counter, const std::string& what, const std::string& detail) {
            counter++;
            Report(what, moves, detail);
            failed = true;
        };
        while (result.empty() && !failed) {
            const int side = SideToMove;
            Engine& mover = *player[side];
            mover.Send("time " + std::to_string(clocks.left[side] / 10) + "\notim " +
                       std::to_string(clocks.left[1 - side] / 10) + "\n" +
                       (lastMove.empty() ? "go" : lastMove) + "\n");
            const auto started = Clock::now();
            std::string text;
            Answer answer = AwaitMove(mover, clocks.left[side] + 10000, kMoveLine, text, false);
            const long used = MsSince(started);
            switch (answer) {
                case Answer::kHang:
                    fail(tally.hangs, "hang", mover.Name());
                    break;
                case Answer::kCrash:
                    fail(tally.crashes, "crash", mover.Name());
                    break;
                case Answer::kRejected:
                    fail(tally.rejected, "rejected", text);
                    break;
                case Answer::kResign:
                    result = side == kWhite ? "0-1 {White resigns}" : "1-0 {Black resigns}";
                    break;
                case Answer::kClaim:
                    result = referee.Result();
                    if (!ClaimHolds(text, result))
                        fail(tally.wrongClaims, "wrong claim", text);
                    else if (result.empty())
                        result = ClaimedMate(text);
                    break;
                case Answer::kMove:
                    std::string detail;
                    const GameClocks::Charged charged = clocks.Charge(side, used, detail);
                    if (charged == GameClocks::Charged::kLost) {
                        tally.timeLosses++;
                        Report("time loss", moves, mover.Name() + " " + detail);
                        result = side == kWhite ? "0-1 {time}" : "1-0 {time}";
                        break;
                    }
                    if (charged == GameClocks::Charged::kLate) tally.late++;
                    if (!referee.Play(text)) {
                        fail(tally.illegal, "illegal move " + text, mover.Name());
                        break;
                    }
                    moves.moves.push_back(text);
                    lastMove = text;
                    result = referee.Result();
                    break;
            }
        }
        for (Engine* e : engines)
            if (!failed && e->SanitizerSpoke()) fail(tally.crashes, "sanitizer report", e->Name());
        tally.games++;
        if (failed) {
            running = false;
            continue;
        }
        tally.Score(result, static_cast<int>(moves.moves.size()));
        GameLine(settings.verbose, game, static_cast<int>(moves.moves.size()), result, gameStarted);
        for (Engine* e : engines) e->Send("result " + result + "\n");
    }
    for (Engine* e : engines) {
        if (running && !e->Stop(true)) {
            tally.crashes++;
            Report("unclean exit", {}, e->Name());
        }
    }
    tally.Print(settings.ponder ? "xboard hard" : "xboard");
    return tally.Failures() ? 1 : 0;
}

// A console move carries the letter of the piece on its destination when
// that is a back rank; it stays only when a pawn made the move.
std::string PromotionOnly(std::string move) {
    if (move.size() == 5) {
        int from = (move[0] - 'a') + 8 * (move[1] - '1');
        if (Board[from] != WPAWN && Board[from] != BPAWN) move.resize(4);
    }
    return move;
}

int ConsoleSoak(const std::string& binary, int games, int depth, unsigned seed,
                const std::string& positions) {
    static const std::regex kFromTo(R"(^From: \d+   To: \d+$)");
    std::mt19937 random(seed);
    Referee referee;
    Tally tally;
    Openings openings;
    std::string error;
    if (!positions.empty() && !openings.Load(positions, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 2;
    }
    Engine engine(binary, {"-sd", std::to_string(depth)});
    bool running = false;

    for (int game = 0; game < games; game++) {
        if (!running) {
            engine.Stop();
            if (!engine.Start()) return 2;
            running = true;
        }
        const Line opening = openings.Next(random, referee);
        const Line start{opening.moves.empty() ? opening.fen : referee.Fen(), {}};
        const std::string& fen = start.fen;
        engine.Send("new\nsetboard " + fen + "\n");
        int strays = 0;
        if (!Synchronise(engine, game, kFromTo, strays) || strays > 0) {
            (strays > 0 ? tally.disorder : tally.crashes)++;
            Report(strays > 0 ? "move with no turn to move" : "no answer to ping", start, "");
            running = false;
            continue;
        }
        referee.Begin(fen);

        std::vector<std::string> moves;
        std::string result;
        bool failed = false;
        while (result.empty() && !failed) {
            engine.Send("go\n");
            std::string text;
            Answer answer = AwaitMove(engine, 60000, kFromTo, text, true);
            if (answer == Answer::kHang) {
                tally.hangs++;
                Report("hang", Line{fen, moves}, binary);
                failed = true;
            } else if (answer == Answer::kCrash) {
                tally.crashes++;
                Report("crash", Line{fen, moves}, binary);
                failed = true;
            } else if (answer == Answer::kRejected) {
                tally.rejected++;
                Report("rejected", Line{fen, moves}, text);
                failed = true;
            } else if (answer == Answer::kClaim) {
                // At the console a draw that the engine's own move makes (the
                // fifty-move rule) is announced before that move is shown.
                const std::string claim = text;
                if (referee.Result().empty() && claim.rfind("1/2-1/2", 0) == 0 &&
                    AwaitMove(engine, 5000, kFromTo, text, true) == Answer::kMove) {
                    if (!referee.Play(PromotionOnly(text))) {
                        tally.illegal++;
                        Report("illegal move " + text, Line{fen, moves}, binary);
                        failed = true;
                        continue;
                    }
                    moves.push_back(text.substr(0, 4));
                }
                result = referee.Result();
                if (!ClaimHolds(claim, result)) {
                    tally.wrongClaims++;
                    Report("wrong claim", Line{fen, moves}, claim);
                    failed = true;
                } else if (result.empty()) {
                    result = ClaimedMate(claim);
                }
            } else if (!referee.Play(PromotionOnly(text))) {
                tally.illegal++;
                Report("illegal move " + text, Line{fen, moves}, binary);
                failed = true;
            } else {
                moves.push_back(text.substr(0, 4));
                result = referee.Result();
            }
        }
        tally.games++;
        if (failed) {
            running = false;
            continue;
        }
        tally.Score(result, static_cast<int>(moves.size()));
    }
    if (running && !engine.Stop(true)) {
        tally.crashes++;
        Report("unclean exit", {}, binary);
    }
    tally.Print("console");
    return tally.Failures() ? 1 : 0;
}

// The words of the command line: the positional ones in order, and the
// options ("--name value", or "--hard" alone).
struct Arguments {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;

    bool Parse(const std::vector<std::string>& args) {
        for (size_t i = 0; i < args.size(); i++) {
            if (args[i].rfind("--", 0) != 0) {
                words.push_back(args[i]);
            } else if (args[i] == "--hard" || args[i] == "--verbose") {
                options[args[i]] = "1";
            } else if (i + 1 < args.size()) {
                options[args[i]] = args[i + 1];
                i++;
            } else {
                return false;
            }
        }
        return true;
    }
    std::string Option(const std::string& name) const {
        const auto found = options.find(name);
        return found == options.end() ? "" : found->second;
    }
};

bool ToInt(const std::string& text, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < 0 || number > 1000000) return false;
    value = static_cast<int>(number);
    return true;
}

bool ToSeed(const std::string& text, unsigned& seed) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    seed = static_cast<unsigned>(number);
    return true;
}

// The options the game modes share; false when one is malformed.
bool GameOptions(const Arguments& args, MatchSettings& settings) {
    settings.positions = args.Option("--positions");
    settings.ponder = settings.ponder || !args.Option("--hard").empty();
    settings.verbose = !args.Option("--verbose").empty();
    const std::string inc = args.Option("--inc"), mps = args.Option("--mps"),
                      margin = args.Option("--margin");
    if (!inc.empty() && !SecondsToMs(inc, settings.clock.incrementMs)) return false;
    if (!mps.empty() && !ToInt(mps, settings.clock.movesPerSession)) return false;
    int marginMs = static_cast<int>(settings.clock.marginMs);
    if (!margin.empty() && !ToInt(margin, marginMs)) return false;
    settings.clock.marginMs = marginMs;
    return true;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: soak xboard ENGINE_A ENGINE_B GAMES BASE_SECONDS [SEED]\n"
        "                   [--inc S] [--mps N] [--hard] [--positions FILE] [--margin MS]\n"
        "                   [--verbose]\n"
        "       soak uci ENGINE_A ENGINE_B GAMES BASE_SECONDS INC_SECONDS [ponder] [SEED]\n"
        "                   [--mps N] [--positions FILE] [--margin MS] [--verbose]\n"
        "       soak console ENGINE GAMES DEPTH [SEED] [--positions FILE]\n"
        "       soak analysis-uci ENGINE SESSIONS [SEED] [--positions FILE]\n"
        "       soak analysis-xboard ENGINE SESSIONS [SEED] [--positions FILE]\n");
    return 2;
}

int Run(const Arguments& args) {
    const std::vector<std::string>& w = args.words;
    if (w.empty()) return Usage();
    const std::string& mode = w[0];
    // Each mode takes only the options it knows.
    const bool game = mode == "xboard" || mode == "uci";
    for (const auto& [name, value] : args.options)
        if (name != "--positions" &&
            (!game || (name != "--inc" && name != "--mps" && name != "--hard" &&
                       name != "--margin" && name != "--verbose")))
            return Usage();
    MatchSettings settings;
    if (mode == "xboard" && (w.size() == 5 || w.size() == 6)) {
        settings.engineA = w[1];
        settings.engineB = w[2];
        int base = 0;
        if (!ToInt(w[3], settings.games) || !ToInt(w[4], base)) return Usage();
        if (w.size() == 6 && !ToSeed(w[5], settings.seed)) return Usage();
        settings.clock.baseMs = base * 1000L;
        if (!GameOptions(args, settings)) return Usage();
        return XboardSoak(settings);
    }
    if (mode == "uci" && w.size() >= 6 && w.size() <= 8) {
        settings.engineA = w[1];
        settings.engineB = w[2];
        if (!ToInt(w[3], settings.games) || !SecondsToMs(w[4], settings.clock.baseMs) ||
            !SecondsToMs(w[5], settings.clock.incrementMs))
            return Usage();
        size_t next = 6;
        if (next < w.size() && w[next] == "ponder") settings.ponder = true, next++;
        if (next < w.size() && !ToSeed(w[next++], settings.seed)) return Usage();
        if (next != w.size() || !args.Option("--hard").empty() || !args.Option("--inc").empty())
            return Usage();
        if (!GameOptions(args, settings)) return Usage();
        return UciSoak(settings);
    }
    if (mode == "console" && (w.size() == 4 || w.size() == 5)) {
        int games = 0, depth = 0;
        unsigned seed = 1;
        if (!ToInt(w[2], games) || !ToInt(w[3], depth)) return Usage();
        if (w.size() == 5 && !ToSeed(w[4], seed)) return Usage();
        return ConsoleSoak(w[1], games, depth, seed, args.Option("--positions"));
    }
    if ((mode == "analysis-uci" || mode == "analysis-xboard") && (w.size() == 3 || w.size() == 4)) {
        int sessions = 0;
        unsigned seed = 1;
        if (!ToInt(w[2], sessions)) return Usage();
        if (w.size() == 4 && !ToSeed(w[3], seed)) return Usage();
        const std::string positions = args.Option("--positions");
        return mode == "analysis-uci" ? UciAnalysisSoak(w[1], sessions, seed, positions)
                                      : XboardAnalysisSoak(w[1], sessions, seed, positions);
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    velmorant::InitHashCodes();
    Arguments args;
    if (!args.Parse(std::vector<std::string>(argv + 1, argv + argc))) return Usage();
    return Run(args);
}
