// match: plays two engines against each other in game pairs and measures
// the difference in Elo, for a fixed number of pairs or until a sequential
// probability ratio test decides. `match --help` says how.
//
// Each game runs in a process of its own (the referee's board is the
// engine's global one), with both engines started afresh; this process
// keeps the match: it hands games out, up to --concurrency at a time,
// collects their results, writes the state file and the PGN after each,
// and prints a progress line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash.h"
#include "match/game.h"
#include "match/player.h"
#include "match/run_state.h"
#include "match/sprt.h"
#include "soak/common.h"

namespace {

using namespace velmorant;
using namespace velmorant::match;

// Printed as it stands by --help. The defaults it quotes are set in Config, so a change there
// needs one here too: 20000 pairs, 10+0.1 seconds, 16 MB, 2 games at once, seed 1 and a margin of
// 100 ms.
constexpr const char* kHelp =
    R"(usage: match --engine KEY=VALUE... --engine KEY=VALUE... --openings FILE
             (--pairs N | --sprt ELO0 ELO1 [--max-pairs N])
             [--tc BASE[+INC] | --nodes N] [--hash MB] [--concurrency N]
             [--pgn FILE] [--state FILE] [--seed N] [--margin MS] [--no-adjudication]

Plays engine A (the first --engine) against engine B in game pairs: every
opening is played twice, each engine White once, and A's points over the
pair (0, 1/2, 1, 3/2 or 2) are counted in five bins, the pentanomial counts.

An engine, the words after --engine:
  cmd=PROGRAM     the program, with its arguments after blanks
                  ("cmd=./velmorant xboard" is one shell word)
  proto=uci|xboard   the protocol it speaks (uci by default); any pairing works
  name=NAME       its name in the game scores (default: the name it gives)
  option.K=V      an option: UCI "setoption name K value V", xboard "option K=V"
  nodes=N         this engine searches N nodes a move (UCI only; overrides --nodes)
  setup=LINE      xboard: a line sent after every game's set-up
                  (Velmorant under xboard: setup=fullrand turns its book off)
One program twice with two option sets is two --engine's with one cmd.
A UCI engine that offers OwnBook is sent OwnBook false unless option.OwnBook
says otherwise. Nobody ponders: UCI engines never get "go ponder", xboard
engines get "easy".

The run:
  --openings FILE   positions, one FEN a line ("#" lines and what follows ";"
                    are notes; a note "moves m1 m2 ..." gives the line from the
                    starting position, which is how engines without setboard,
                    such as Fairy-Max, reach it). Taken in an order shuffled by
                    --seed (default 1), one per pair.
  --pairs N         play N game pairs, then give the score, the Elo and its 95%
                    error
  --sprt ELO0 ELO1  a sequential probability ratio test of "A is ELO0 stronger"
                    (H0) against "A is ELO1 stronger" (H1), logistic Elo, alpha =
                    beta = 0.05: stops when H1 or H0 is accepted, or after
                    --max-pairs pairs (default 20000)
  --tc BASE[+INC]   seconds for the game and the increment (default 10+0.1)
  --nodes N         every move searches N nodes (UCI "go nodes"), no clocks. An
                    xboard engine cannot be held to a node count (the protocol
                    only turns a time control into nodes with "nps", which many
                    engines, Velmorant among them, ignore), so it is refused.
  --hash MB         table size: UCI Hash, xboard memory (default 16)
  --concurrency N   games at once, each in a process of its own (default 2)
  --pgn FILE        append every game's score to FILE
  --state FILE      the run's state (pentanomial counts, games played with their
                    openings, faults), written after every game; the same
                    command run again with FILE goes on where it stopped
  --margin MS       how far a move may run past its clock before it loses (100)
  --no-adjudication play every game out

Adjudication (unless --no-adjudication), from the scores the engines report:
  a draw when both sides' scores have been within 10 cp (|score| <= 10) for
  their last 8 moves each, once 40 moves are complete; a win when both sides
  agree that the same side is more than 1000 cp ahead for their last 5 moves
  each. The referee also ends a game by mate, stalemate, threefold repetition,
  the fifty-move rule, insufficient material and 600 half-moves (a draw).

A fault loses the game for the engine that made it, and is counted for it:
a crash (or an unclean exit), a hang (no move within its clock plus 10 s, or
60 s a move by nodes), an illegal move, a time loss, a legal move refused,
a false claim of a result, or a protocol error (an answer lost, unasked for or
out of order; no handshake).

The Elo and its 95% error come from the pentanomial variance of the pair
scores (the mean score per game +- 1.96 standard errors, carried over to
Elo). The test's ratio is the generalized log-likelihood ratio of the
pentanomial counts, with the most likely distribution under each hypothesis
found numerically (a bin never seen counts 0.001); H1 is accepted when it
reaches ln(0.95/0.05) = 2.944, H0 when it reaches -2.944.

Exit status: 0 when the run is complete, 1 when an engine fault was counted,
2 when the run could not start.
)";

// Returns the exit status for a run that could not start, so that main can return the call itself.
int Usage(const std::string& why) {
    std::fprintf(stderr, "match: %s\n(match --help says how)\n", why.c_str());
    return 2;
}

// ---------------------------------------------------------------------------
// The command line
// ---------------------------------------------------------------------------

struct Config {
    // Index 0 is engine A and index 1 is engine B, in the order of the --engine options. The
    // tally, the Elo and the test are all reckoned from A's side.
    EngineSetup engines[2];
    std::string openings, pgn, state;
    // 0 means that --pairs was not given; the option itself takes nothing below 1, so
    // ParseArguments can tell the two apart.
    int pairs = 0;
    bool sprt = false;
    Sprt test;
    // Read only with --sprt; a fixed run is bounded by pairs instead.
    int maxPairs = 20000;
    // In milliseconds, the 10+0.1 of the help text. --tc and --margin write to different fields,
    // so they may come in either order.
    soak::TimeControl clock{10000, 100, 0, 100};
    // 0 means play by the clock. ParseArguments hands any other count to each engine that has none
    // of its own.
    long nodes = 0;
    int hashMb = 16;
    int concurrency = 2;
    unsigned seed = 1;
    Adjudication adjudication;
};

// Takes a whole decimal number from low to high and leaves value alone on failure. strtol stops at
// the first character it cannot use, so "12x" ends at the "x" and is refused. An empty text would
// end at its terminator and pass as 0, hence the separate test for it.
bool ToLong(const std::string& text, long& value, long low, long high) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < low || number > high) return false;
    value = number;
    return true;
}

// The range is checked on the long, before the narrowing, so bounds that fit an int make the cast
// exact.
bool ToInt(const std::string& text, int& value, int low, int high) {
    long number = 0;
    if (!ToLong(text, number, low, high)) return false;
    value = static_cast<int>(number);
    return true;
}

// Unlike ToLong, this writes to value even when it returns false. strtod also reads "inf" and
// "nan", which isfinite turns away.
bool ToDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// The program of an engine as a path that holds in any directory (each
// engine runs in a scratch directory of its own): a relative path made
// absolute, a bare name looked up in PATH.
std::string ProgramPath(const std::string& program) {
    namespace fs = std::filesystem;
    // A slash marks a path, as it does in a shell, and PATH is not searched for it. "./velmorant"
    // is resolved against the directory that match was started in.
    if (program.find('/') != std::string::npos) return fs::absolute(program).string();
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in PATH stands for the current directory. The first match that may be
        // executed wins.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return fs::absolute(candidate).string();
    }
    // Nothing was found, so the bare name goes on unchanged to the trial start in Probe.
    return program;
}

// The words of one --engine, up to the next option.
bool ParseEngine(const std::vector<std::string>& words, EngineSetup& engine, std::string& why) {
    for (const std::string& word : words) {
        // The split is at the first "=", so a value may hold further ones.
        const size_t equals = word.find('=');
        if (equals == std::string::npos) {
            why = "an engine's words are KEY=VALUE: " + word;
            return false;
        }
        const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        if (key == "cmd") {
            // Blanks split the command and there is no quoting, so neither the program's path nor
            // an argument can hold a blank. "./velmorant xboard" gives the program ./velmorant,
            // made absolute, and the single argument xboard.
            std::istringstream parts(value);
            parts >> engine.program;
            engine.program = ProgramPath(engine.program);
            engine.args.clear();
            for (std::string a; parts >> a;) engine.args.push_back(a);
        } else if (key == "proto" && (value == "uci" || value == "xboard")) {
            // Any other protocol name fails the condition above and ends as an unknown engine
            // word.
            engine.protocol = value == "uci" ? Protocol::kUci : Protocol::kXboard;
        } else if (key == "name") {
            engine.name = value;
        } else if (key.rfind("option.", 0) == 0 && key.size() > 7) {
            // "option." is 7 characters long, so the key must be longer to name anything:
            // option.Hash=64 gives the pair Hash and 64. Pairs are kept in the order given,
            // repeats included.
            engine.options.push_back({key.substr(7), value});
        } else if (key == "nodes") {
            if (!ToLong(value, engine.nodes, 1, 2000000000)) {
                why = "nodes takes a count: " + value;
                return false;
            }
        } else if (key == "setup") {
            // Each setup word adds a line, whereas a repeated name or proto replaces the one
            // before.
            engine.setup.push_back(value);
        } else {
            why = "unknown engine word: " + word;
            return false;
        }
    }
    if (engine.program.empty()) why = "an engine needs cmd=PROGRAM";
    return !engine.program.empty();
}

// "10+0.1" or "10": seconds for the game and the increment.
bool ParseTimeControl(const std::string& text, soak::TimeControl& clock) {
    const size_t plus = text.find('+');
    // Cleared first, so that "10" means no increment rather than the default of 0.1 s. Without a
    // "+" the position is npos, and substr then takes the whole text as the base time.
    clock.incrementMs = 0;
    return soak::SecondsToMs(text.substr(0, plus), clock.baseMs) && clock.baseMs > 0 &&
           (plus == std::string::npos ||
            soak::SecondsToMs(text.substr(plus + 1), clock.incrementMs));
}

bool ParseArguments(const std::vector<std::string>& args, Config& config, std::string& why) {
    int engines = 0;
    bool tc = false;
    // Each turn takes one option with its values and leaves i on the last value, so the loop's own
    // step lands on the next option. Only a leading "--" ends the values, which lets "--sprt -3 1"
    // carry a negative bound.
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& option = args[i];
        // The values that follow an option, up to the next option.
        std::vector<std::string> values;
        while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) values.push_back(args[++i]);
        // Has to come before any use of values[0]: the && after it stops short when the number of
        // values is wrong. It also fills in why, which keeps the general message below from being
        // used.
        auto count = [&](size_t n) {
            if (values.size() != n) why = option + " takes " + std::to_string(n) + " value(s)";
            return values.size() == n;
        };
        bool ok = true;
        if (option == "--engine") {
            if (engines == 2) {
                why = "two engines, no more";
                return false;
            }
            if (!ParseEngine(values, config.engines[engines++], why)) return false;
        } else if (option == "--openings") {
            // Stores the value and then tests it, so an empty file name is refused.
            ok = count(1) && !(config.openings = values[0]).empty();
        } else if (option == "--pairs") {
            ok = count(1) && ToInt(values[0], config.pairs, 1, 10000000);
        } else if (option == "--sprt") {
            // The two bounds must be finite and in rising order; equal ones would make H0 and H1
            // the same hypothesis.
            config.sprt = true;
            ok = count(2) && ToDouble(values[0], config.test.elo0) &&
                 ToDouble(values[1], config.test.elo1) && config.test.elo0 < config.test.elo1;
        } else if (option == "--max-pairs") {
            // Accepted in any run, but Run looks at it only with --sprt.
            ok = count(1) && ToInt(values[0], config.maxPairs, 1, 10000000);
        } else if (option == "--tc") {
            tc = true;
            ok = count(1) && ParseTimeControl(values[0], config.clock);
        } else if (option == "--nodes") {
            ok = count(1) && ToLong(values[0], config.nodes, 1, 2000000000);
        } else if (option == "--hash") {
            ok = count(1) && ToInt(values[0], config.hashMb, 1, 65536);
        } else if (option == "--concurrency") {
            ok = count(1) && ToInt(values[0], config.concurrency, 1, 256);
        } else if (option == "--pgn") {
            ok = count(1) && !(config.pgn = values[0]).empty();
        } else if (option == "--state") {
            ok = count(1) && !(config.state = values[0]).empty();
        } else if (option == "--seed") {
            long seed = 0;
            // The upper bound is the largest 32-bit unsigned number, so the cast below keeps the
            // seed exact.
            ok = count(1) && ToLong(values[0], seed, 0, 4294967295L);
            config.seed = static_cast<unsigned>(seed);
        } else if (option == "--margin") {
            ok = count(1) && ToLong(values[0], config.clock.marginMs, 0, 60000);
        } else if (option == "--no-adjudication") {
            ok = count(0);
            config.adjudication.enabled = false;
        } else {
            why = "unknown option " + option;
            return false;
        }
        if (!ok) {
            if (why.empty()) why = "a bad value for " + option;
            return false;
        }
    }
    // The checks between options.
    if (engines != 2)
        why = "two --engine's are needed";
    else if (config.openings.empty())
        why = "--openings FILE is needed";
    else if ((config.pairs > 0) == config.sprt)
        why = "one of --pairs and --sprt is needed";
    else if (tc && config.nodes > 0)
        why = "--tc or --nodes, not both";
    // With both --pairs and --sprt the comparison above is true == true, and with neither it is
    // false == false, so one test refuses both mistakes.
    if (!why.empty()) return false;
    for (EngineSetup& engine : config.engines) {
        // Done after the loop because --nodes may follow the engines on the command line. An
        // engine's own nodes=N is kept, and unlike --nodes it is allowed beside --tc.
        if (engine.nodes == 0) engine.nodes = config.nodes;
        if (engine.nodes > 0 && engine.protocol == Protocol::kXboard) {
            why = "an xboard engine cannot be held to a node count (" + engine.program +
                  "): give it a time control, or speak UCI to it";
            return false;
        }
    }
    return true;
}

// What the run plays, for the state file: a state is only taken up by the
// same engines, clocks, openings, order and test.
std::string Fingerprint(const Config& config, size_t openings) {
    // The values of --pairs and --max-pairs are left out, so a later run can take the same state
    // further with a higher limit. --concurrency and --pgn are left out as well.
    std::ostringstream text;
    text << "A: " << config.engines[0].Describe() << "; B: " << config.engines[1].Describe();
    // Two longs of at most 20 characters each, with the fixed text around them, fit in 64.
    char clock[64];
    std::snprintf(clock, sizeof clock, "; tc %ld+%ld ms", config.clock.baseMs,
                  config.clock.incrementMs);
    text << clock << "; hash " << config.hashMb << "; openings " << config.openings << " ("
         << openings << ") seed " << config.seed << "; adjudication "
         << (config.adjudication.enabled ? "on" : "off") << "; ";
    if (config.sprt)
        text << "sprt " << config.test.elo0 << " " << config.test.elo1;
    else
        text << "fixed pairs";
    return text.str();
}

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------

std::string EloText(const EloEstimate& e) {
    // An Elo that is not finite is shown by its sign alone, while a finite one may still carry an
    // infinite error. An Elo of 12.34 with an error of 5.67 reads "+12.3 +- 5.7".
    char text[64];
    if (!std::isfinite(e.elo))
        std::snprintf(text, sizeof text, "%s", e.elo > 0 ? "+inf" : "-inf");
    else if (!std::isfinite(e.error))
        std::snprintf(text, sizeof text, "%+.1f +- inf", e.elo);
    else
        std::snprintf(text, sizeof text, "%+.1f +- %.1f", e.elo, e.error);
    return text;
}

// The bins run from 0 points to 2, parted by blanks, as in "1 4 10 5 2". They are held as doubles
// and rounded here to whole numbers.
std::string CountsText(const Pentanomial& counts) {
    std::string text;
    for (double c : counts) {
        if (!text.empty()) text += ' ';
        text += std::to_string(std::lround(c));
    }
    return text;
}

// Seven ints of at most 11 characters each and the words around them stay within the 200.
std::string FaultsLine(const Faults& f) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "crashes %d hangs %d illegal %d time-losses %d rejected %d false-claims %d "
                  "protocol %d",
                  f.crashes, f.hangs, f.illegal, f.timeLosses, f.rejected, f.wrongClaims,
                  f.protocol);
    return text;
}

const char* VerdictText(Verdict v) {
    return v == Verdict::kAcceptH1   ? "H1 accepted"
           : v == Verdict::kAcceptH0 ? "H0 accepted"
                                     : "no decision";
}

// The names stand in the order White, Black, but the tally, the Elo and the LLR are A's. Games and
// pairs count from 0 in the code and from 1 in print. With several games at once, lines appear in
// the order the games end, so the numbers can jump.
void Progress(const Config& config, const RunState& state, int game, const GameOutcome& o) {
    const EngineSetup& white = config.engines[RunState::AIsWhite(game) ? 0 : 1];
    const EngineSetup& black = config.engines[RunState::AIsWhite(game) ? 1 : 0];
    std::printf("game %d (pair %d): %s - %s %s {%s} | A +%d -%d =%d | pairs %d [%s] | Elo %s",
                game + 1, RunState::PairOf(game) + 1, white.name.c_str(), black.name.c_str(),
                o.result.c_str(), o.reason.c_str(), state.Wins(), state.Losses(), state.Draws(),
                state.PairsDone(), CountsText(state.Counts()).c_str(),
                EloText(EstimateElo(state.Counts())).c_str());
    if (config.sprt)
        std::printf(" | LLR %.2f (%.2f, %.2f)", config.test.Llr(state.Counts()),
                    config.test.LowerBound(), config.test.UpperBound());
    std::printf("\n");
    // Flushed each time so that a long run can be followed through a pipe or a log, where stdout
    // is not flushed at every line.
    std::fflush(stdout);
}

void Summary(const Config& config, const RunState& state) {
    const EngineSetup* e = config.engines;
    const int games = state.GamesPlayed();
    // A run without games shows an even score instead of dividing by zero. Six wins, two losses
    // and four draws in 12 games give (6 + 2) / 12, printed as 66.7%.
    const double score = games ? (state.Wins() + 0.5 * state.Draws()) / games : 0.5;
    std::printf("\nA = %s, B = %s: %d games, %d pairs\n", e[0].name.c_str(), e[1].name.c_str(),
                games, state.PairsDone());
    std::printf("A: +%d -%d =%d, score %.1f%%\n", state.Wins(), state.Losses(), state.Draws(),
                100 * score);
    std::printf("pentanomial (pairs where A scored 0, 1/2, 1, 3/2, 2): %s\n",
                CountsText(state.Counts()).c_str());
    std::printf("Elo of A: %s (95%%, pentanomial variance of the pair scores)\n",
                EloText(EstimateElo(state.Counts())).c_str());
    if (config.sprt) {
        // Worked out afresh from the final counts, which include the games that were still running
        // when the test first decided.
        const double llr = config.test.Llr(state.Counts());
        const Verdict v = config.test.Decide(llr);
        std::printf(
            "SPRT [%g, %g] (alpha %g, beta %g, generalized pentanomial LLR): %s, LLR %.2f "
            "(%.2f, %.2f) after %d pairs%s\n",
            config.test.elo0, config.test.elo1, config.test.alpha, config.test.beta, VerdictText(v),
            llr, config.test.LowerBound(), config.test.UpperBound(), state.PairsDone(),
            v == Verdict::kContinue ? ", stopped at --max-pairs" : "");
    }
    for (int k = 0; k < 2; k++)
        std::printf("faults of %c (%s): %s\n", "AB"[k], e[k].name.c_str(),
                    FaultsLine(state.FaultsOf(k)).c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------

// A game being played in a process of its own, its outcome coming through a
// pipe.
struct Worker {
    // -1 when the pipe or the process could not be made; Run tests this before it keeps the
    // worker.
    pid_t pid;
    // The reading end of the pipe, owned by the parent and closed in Run once the game is over.
    int fd;
    int game;
    // An index into the openings in file order, not into the shuffled order.
    int opening;
    // What has arrived so far. It is parsed only after the pipe closes, since a result may come in
    // several pieces.
    std::string text;
};

// Starts each engine once, to check its command, to learn its name, and to
// see that it can start from every opening.
bool Probe(Config& config, const std::vector<soak::Line>& openings) {
    // A line whose fen is not empty has to be set up as a position. One such line among the
    // openings is enough to rule out an engine that cannot do that.
    const bool fenOnlyOpening = std::any_of(
        openings.begin(), openings.end(), [](const soak::Line& line) { return !line.fen.empty(); });
    for (int k = 0; k < 2; k++) {
        EngineSetup& engine = config.engines[k];
        std::unique_ptr<Player> player = MakePlayer(engine);
        std::string why, told;
        const Fault fault = player->Start(config.hashMb, why, told);
        // Stopped before the fault is looked at, so the engine is shut down on the failing path
        // too.
        player->Stop();
        if (fault) {
            std::fprintf(stderr, "match: engine %c (%s) does not start: %s\n", "AB"[k],
                         engine.program.c_str(), why.c_str());
            return false;
        }
        if (fenOnlyOpening && !player->SetsUpPositions()) {
            std::fprintf(stderr,
                         "match: engine %c (%s) cannot set up a position, and %s has openings "
                         "without their moves (a note \"moves ...\")\n",
                         "AB"[k], engine.program.c_str(), config.openings.c_str());
            return false;
        }
        // A name from the command line comes first, then the one the engine told, then the
        // program's file name.
        if (engine.name.empty())
            engine.name =
                !told.empty() ? told : std::filesystem::path(engine.program).filename().string();
    }
    // Two copies of one program would share a name, and the progress lines and the summary could
    // not tell them apart. Launch copies the engines with these names, so Probe has to run before
    // it.
    if (config.engines[0].name == config.engines[1].name) {
        config.engines[0].name += " A";
        config.engines[1].name += " B";
    }
    return true;
}

Worker Launch(const Config& config, const std::vector<soak::Line>& openings, int game, int opening,
              const std::vector<Worker>& running) {
    GameSetup setup;
    setup.engines[0] = config.engines[0];
    setup.engines[1] = config.engines[1];
    setup.aIsWhite = RunState::AIsWhite(game);
    setup.opening = openings[static_cast<size_t>(opening)];
    setup.clock = config.clock;
    setup.hashMb = config.hashMb;
    setup.adjudication = config.adjudication;
    // The second game of the third pair becomes "3.2".
    setup.round = std::to_string(RunState::PairOf(game) + 1) + "." + std::to_string(game % 2 + 1);
    int ends[2];
    if (pipe(ends) != 0) return Worker{-1, -1, game, opening, ""};
    // fork copies the stdio buffers, and text still waiting in them could then be written by both
    // processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        // The child inherits the reading ends of the other games' pipes and has no use for them.
        for (const Worker& w : running) close(w.fd);
        const std::string text = PlayGame(setup).Serialize();
        velmorant::process::WriteAll(ends[1], text);
        close(ends[1]);
        // _exit leaves out the exit handlers, static destructors and stdio flushing that the child
        // inherited from the parent.
        _exit(0);
    }
    // The parent must drop its copy of the writing end, or read would never report the end of the
    // pipe and the game would never count as over. Closing it here also keeps it out of the
    // children started later.
    close(ends[1]);
    if (pid < 0) close(ends[0]);
    return Worker{pid, pid < 0 ? -1 : ends[0], game, opening, ""};
}

int Run(Config& config) {
    // 1. The openings, in the run's order.
    soak::Openings file;
    std::string error;
    if (!file.Load(config.openings, error)) {
        std::fprintf(stderr, "match: %s\n", error.c_str());
        return 2;
    }
    const std::vector<soak::Line>& openings = file.Lines();
    // Indexes are shuffled rather than the lines themselves, so the opening number in the state
    // keeps pointing into the file. The same seed and number of openings give the same order,
    // which a resumed run relies on.
    std::vector<int> order(openings.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(config.seed);
    std::shuffle(order.begin(), order.end(), random);

    // 2. The state: fresh, or taken up from the state file.
    RunState state(Fingerprint(config, openings.size()));
    // A state file that does not exist yet means a fresh run; one that exists but cannot be taken
    // up stops the run before any engine is started.
    if (!config.state.empty() && std::filesystem::exists(config.state)) {
        if (!state.Load(config.state, error)) {
            std::fprintf(stderr, "match: %s\n", error.c_str());
            return 2;
        }
        std::printf("going on from %s: %d games played, %d pairs complete\n", config.state.c_str(),
                    state.GamesPlayed(), state.PairsDone());
    }
    if (!Probe(config, openings)) return 2;

    // 3. Games handed out in order, each pair's two together, until the
    // pairs are played or the test decides; the games running then finish.
    const int pairLimit = config.sprt ? config.maxPairs : config.pairs;
    // Asked again before each launch, so games that end after a decision still count. If they
    // carry the ratio back between the bounds, further games are handed out.
    auto decided = [&]() {
        return config.sprt &&
               config.test.Decide(config.test.Llr(state.Counts())) != Verdict::kContinue;
    };
    // Starts at 0 in a resumed run too and steps over what the state already holds. With games 0,
    // 1 and 3 recorded, game 2 is handed out first and then game 4.
    int next = 0;
    std::vector<Worker> running;
    for (;;) {
        while (!decided() && static_cast<int>(running.size()) < config.concurrency) {
            while (next < 2 * pairLimit && state.Played(next)) next++;
            if (next >= 2 * pairLimit) break;
            // Both games of a pair get the same opening, because only the pair's number counts.
            // The list starts over when it runs out: with 100 openings, pair 100, counted from 0,
            // takes the first one again.
            const int opening = order[static_cast<size_t>(RunState::PairOf(next)) % order.size()];
            Worker w = Launch(config, openings, next, opening, running);
            next++;
            if (w.pid < 0) {
                std::fprintf(stderr, "match: cannot start a game's process\n");
                break;
            }
            running.push_back(w);
        }
        // Nothing is running even after the attempt to launch, so the match is over.
        if (running.empty()) break;

        // 4. Whatever the games send; a game whose pipe closes is over.
        std::vector<pollfd> ready;
        // Built anew each round, so that ready[i] belongs to running[i].
        for (const Worker& w : running) ready.push_back(pollfd{w.fd, POLLIN, 0});
        // Waits without a time limit. A failed call, for instance one interrupted by a signal,
        // just starts the round again.
        if (poll(ready.data(), ready.size(), -1) < 0) continue;
        // Goes from the back, because erasing a finished game shifts only the entries after it,
        // and those have been dealt with.
        for (size_t i = ready.size(); i-- > 0;) {
            // A closed pipe can report POLLHUP while data is still in it, so the end is taken from
            // read and not from this flag.
            if (!(ready[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = running[i];
            char buffer[65536];
            // One read per game and round: poll has reported the descriptor, so the call does not
            // hold up the other games. Whatever is left is reported again by the next poll.
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            if (n > 0) {
                w.text.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // Reached when read returns 0 at the end of the pipe, or on a read error, which ends
            // the game as well.
            close(w.fd);
            // Collects the child, which would otherwise stay behind as a zombie. Its exit status
            // is not used; the text alone decides whether there is a result.
            waitpid(w.pid, nullptr, 0);
            GameOutcome outcome;
            // A game process that died midway leaves text that is empty or cut short. If it does
            // not parse, nothing is recorded for the game and the match goes on.
            if (!outcome.Parse(w.text)) {
                std::fprintf(stderr, "match: game %d ended without a result\n", w.game + 1);
            } else {
                // 5. The game counted, saved, written out and shown.
                state.Record(w.game, w.opening, outcome.HalvesA(RunState::AIsWhite(w.game)),
                             outcome.faults[0], outcome.faults[1]);
                // Saved after the game is recorded, so the file includes it. A failed save is
                // reported but does not stop the run.
                if (!config.state.empty() && !state.Save(config.state, error))
                    std::fprintf(stderr, "match: %s\n", error.c_str());
                // Opened for appending each time, so a resumed run adds to the games already
                // there, in the order they end. The state is written first: a stop between the two
                // leaves a game out of the PGN.
                if (!config.pgn.empty()) std::ofstream(config.pgn, std::ios::app) << outcome.pgn;
                for (const std::string& failure : outcome.failures)
                    std::fprintf(stderr, "fault in game %d: %s\n", w.game + 1, failure.c_str());
                Progress(config, state, w.game, outcome);
            }
            // Must stay last, since w refers to the entry being erased.
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    Summary(config, state);
    // Faults taken over from a state file count too, so a resumed run can return 1 without a new
    // fault.
    return state.FaultsOf(0).Total() + state.FaultsOf(1).Total() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to an engine that has died then fails with an error instead of killing the process.
    // Forked game processes inherit this.
    signal(SIGPIPE, SIG_IGN);
    // Done once before any fork, so each game's process starts with the codes in place.
    velmorant::InitHashCodes();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        // Goes through "%s" because the text holds percent signs, which printf would take for
        // conversions.
        std::printf("%s", kHelp);
        return 0;
    }
    Config config;
    std::string why;
    if (!ParseArguments(args, config, why)) return Usage(why);
    return Run(config);
}
