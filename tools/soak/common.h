// What every soak mode shares: an engine process on pipes, the referee's
// board, where games start, and the tally of what must never happen.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"

namespace velmorant::soak {

using Clock = std::chrono::steady_clock;
using process::Read;

// Milliseconds from `since` to now.
long MsSince(Clock::time_point since);

// Milliseconds from now to `deadline`, never below zero.
long MsUntil(Clock::time_point deadline);

// ---------------------------------------------------------------------------
// Engine processes
// ---------------------------------------------------------------------------

// One engine process in a directory of its own, with pipes to its standard
// input and output; standard error goes to a file, read for sanitizer reports.
class Engine {
public:
    Engine(std::string binary, std::vector<std::string> args)
        : binary_(std::move(binary)), args_(std::move(args)) {}
    ~Engine() { Stop(); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Start();
    void Send(const std::string& text);
    Read ReadLine(std::string& line, long timeoutMs);

    // Ends the process ("quit" first when asked to) and reports whether it
    // went cleanly: exit status 0 and nothing from a sanitizer.
    bool Stop(bool politely = false);

    // Whether a sanitizer has written a report so far.
    bool SanitizerSpoke() const;

    const std::string& Name() const { return binary_; }

private:
    std::string binary_;
    std::vector<std::string> args_;
    std::string dir_;
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
};

// ---------------------------------------------------------------------------
// The referee's board
// ---------------------------------------------------------------------------

constexpr int kMaxPlies = 600;  // a game still going after this many half-moves is drawn
constexpr int kLongGame = 200;  // games past this many half-moves are counted apart

// Where a game or an analysed line starts: a FEN ("" for the starting
// position) and the moves played from it.
struct Line {
    std::string fen;
    std::vector<std::string> moves;

    // "position startpos moves ..." or "position fen ... moves ...".
    std::string UciPosition() const;
};

// The position of the game under the referee's eye, in the engine's own
// global tables.
struct Referee {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> keys;  // since the last irreversible move
    int fifty = 0;
    int plies = 0;

    void Begin(const std::string& fen);
    // Sets up a line's start and plays its moves; false when one is illegal.
    bool Replay(const Line& line);
    std::pair<std::uint64_t, std::uint64_t> Keys() const;
    // Plays a move in coordinate notation if it is legal for the side to move.
    bool Play(const std::string& move);
    // Whether a move is legal for the side to move, the board left as it is.
    bool IsLegal(const std::string& move) const;
    // The legal moves of the side to move, in coordinate notation.
    std::vector<std::string> LegalMoves() const;
    // The result when the game is over, else "".
    std::string Result() const;
    std::string Fen() const;

    // A legal move of the side to move in standard algebraic notation, as a
    // game score writes it: Nbd7, exd6, O-O, e8=Q+, Qh5#. The board is left
    // as it is.
    std::string San(const std::string& move);
    // The legal move of the side to move that a SAN text names ("+", "#",
    // "!" and "?" may follow; "0-0" is read as "O-O"), "" when none does.
    std::string FromSan(std::string san);
};

// Whether `best` is an acceptable "bestmove" in the line's position: a legal
// move, or "0000" when there is none; and `ponder`, when given, a legal reply.
// `why` says what is wrong. The referee's board is left at the line's end.
bool BestmoveFits(Referee& referee, const Line& line, const std::string& best,
                  const std::string& ponder, std::string& why);

// ---------------------------------------------------------------------------
// Where games start
// ---------------------------------------------------------------------------

// Starts: set-up positions from a file, taken in turn from a random place,
// or positions two to eight random half-moves from the start.
class Openings {
public:
    // Reads a file of positions, a FEN on each line, "#" lines and anything
    // after ";" ignored, except a note "moves m1 m2 ..." that gives the line
    // from the starting position to the FEN's position in coordinate
    // notation (an engine that cannot set up a position plays it instead).
    // Every position must be legal and not over, every line legal and
    // leading to its position.
    bool Load(const std::string& path, std::string& error);
    bool FromFile() const { return !lines_.empty(); }
    // The positions of the file, each as its line when the file gives one,
    // else as its FEN.
    const std::vector<Line>& Lines() const { return lines_; }
    // The next start; the referee is left at its end, the game's first
    // position.
    Line Next(std::mt19937& random, Referee& referee);

private:
    std::vector<Line> lines_;
    size_t next_ = 0;
    bool started_ = false;
};

// A line two to eight random legal half-moves from the start, not over.
Line RandomOpening(std::mt19937& random, Referee& referee);

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

struct Tally {
    int games = 0, whiteWins = 0, blackWins = 0, draws = 0, moveLimit = 0, longGames = 0;
    int crashes = 0, hangs = 0, illegal = 0, timeLosses = 0, rejected = 0, wrongClaims = 0;
    int disorder = 0;  // answers lost, doubled, unasked for or out of order
    int late = 0;      // moves over the clock by less than the margin (not failures)
    int ponderHits = 0, ponderMisses = 0;  // replies pondered on that came, and that did not

    int Failures() const {
        return crashes + hangs + illegal + timeLosses + rejected + wrongClaims + disorder;
    }
    void Print(const std::string& mode) const;
    // Counts a finished game by its result and its length in half-moves.
    void Score(const std::string& result, int plies);
};

// With `verbose`, a line on standard output for a game: its number, length
// in half-moves, result, and the seconds it took.
void GameLine(bool verbose, int game, int plies, const std::string& result,
              Clock::time_point started);

// Writes a failure with the game that led to it to standard error.
void Report(const std::string& what, const Line& line, const std::string& detail);

// Parses a number of seconds, with a fraction or not, into milliseconds;
// false when the text is no such number.
bool SecondsToMs(const std::string& text, long& ms);

}  // namespace velmorant::soak
