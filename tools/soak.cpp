// soak: plays many games with the engine and counts what must never happen.
//
//   soak xboard ENGINE_A ENGINE_B GAMES BASE_SECONDS [SEED]
//       two engine processes under the xboard protocol, each game with both
//       clocks at BASE_SECONDS, colours alternating; the referee keeps the
//       clocks and sends "time" and "otim" before every move.
//   soak console ENGINE GAMES DEPTH [SEED]
//       one engine playing both sides at the console with "go", searching
//       DEPTH plies ("-sd").
//
// Every game starts from a position reached by two to eight random legal
// half-moves from the starting position, given with "setboard". The referee
// checks every move for legality, ends the game on mate, stalemate,
// threefold repetition, the fifty-move rule, insufficient material or 600
// half-moves, and checks the results the engines announce themselves.
//
// Counted: games, crashes (the process died, exited with an error or a
// sanitizer spoke), hangs (no answer in the clock time plus 10 s, or in 60 s
// at the console), illegal moves, time losses, moves the engine rejected,
// results announced that the position does not bear out. The last line is a
// summary; exit status 1 when any failure was counted.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "support/process.h"

namespace {

using namespace velmorant;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Engine processes
// ---------------------------------------------------------------------------

using process::Read;

// One engine process in a directory of its own, with pipes to its standard
// input and output; standard error goes to a file, read for sanitizer reports.
class Engine {
public:
    Engine(std::string binary, std::vector<std::string> args)
        : binary_(std::move(binary)), args_(std::move(args)) {}
    ~Engine() { Stop(); }

    bool Start() {
        dir_ = process::MakeScratchDirectory("velmorant-soak");
        if (dir_.empty()) return false;
        int err = open((fs::path(dir_) / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        process::PipedChild child = process::SpawnPiped(binary_, args_, dir_, err);
        if (err >= 0) close(err);
        pid_ = child.pid;
        toEngine_ = child.toChild;
        fromEngine_ = child.fromChild;
        pending_.clear();
        return pid_ > 0;
    }

    void Send(const std::string& text) { process::WriteAll(toEngine_, text); }

    Read ReadLine(std::string& line, long timeoutMs) {
        return process::ReadLine(fromEngine_, pending_, line, timeoutMs);
    }

    // Ends the process ("quit" first when asked to) and reports whether it
    // went cleanly: exit status 0 and nothing from a sanitizer.
    bool Stop(bool politely = false) {
        bool clean = true;
        if (pid_ > 0) {
            int status = 0;
            bool exited = false;
            if (politely) {
                Send("quit\n");
                exited = process::WaitForExit(pid_, 20000, status);
            }
            if (!exited) process::Kill(pid_);
            clean = !politely || (exited && WIFEXITED(status) && WEXITSTATUS(status) == 0);
            pid_ = -1;
        }
        if (toEngine_ >= 0) close(toEngine_);
        if (fromEngine_ >= 0) close(fromEngine_);
        toEngine_ = fromEngine_ = -1;
        if (!dir_.empty()) {
            if (SanitizerSpoke()) clean = false;
            fs::remove_all(dir_);
            dir_.clear();
        }
        return clean;
    }

    // Whether a sanitizer has written a report so far.
    bool SanitizerSpoke() const {
        std::ifstream in(fs::path(dir_) / "stderr");
        std::stringstream text;
        text << in.rdbuf();
        const std::string err = text.str();
        return err.find("Sanitizer") != std::string::npos ||
               err.find("runtime error") != std::string::npos;
    }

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

constexpr int kMaxPlies = 600;

struct Referee {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> keys;  // since the last irreversible move
    int fifty = 0;
    int plies = 0;

    void Begin(const std::string& fen) {
        StartNewGame();
        if (!fen.empty()) LoadFenChecked(fen.c_str());
        RebuildPieceLists();
        GameLength = 0;
        CastleFlags = CastleMaskFromRights();
        keys.assign(1, Keys());
        fifty = 0;
        plies = 0;
    }

    std::pair<std::uint64_t, std::uint64_t> Keys() const {
        std::uint64_t k1, k2;
        PositionHash(SideToMove, CastleMaskFromRights(), k1, k2);
        return {k1, k2};
    }

    // Plays a move in coordinate notation if it is legal for the side to move.
    bool Play(const std::string& move) {
        int from, to;
        char promotion;
        if (!ParseMove(move, from, to, promotion)) return false;
        const int kind = LegalMoveKind(SideToMove, from, to, promotion);
        if (kind == kNotLegal) return false;
        const bool irreversible = Board[from] == WPAWN || Board[from] == BPAWN ||
                                  Board[to] != EMPTY || kind == kEnPassant;
        PlayMove(from, to, kind);
        GameRecord.from[GameLength] = from;
        GameRecord.to[GameLength] = to;
        GameLength++;
        SideToMove ^= 1;
        RebuildPieceLists();
        fifty = irreversible ? 0 : fifty + 1;
        if (irreversible) keys.clear();
        keys.push_back(Keys());
        plies++;
        return true;
    }

    // The result when the game is over, else "".
    std::string Result() const {
        if (!HasLegalMove(SideToMove)) {
            if (!InCheck(SideToMove)) return "1/2-1/2 {Stalemate}";
            return SideToMove == kWhite ? "0-1 {Black mates}" : "1-0 {White mates}";
        }
        PieceCensus(WPieces, BPieces, WPawns, BPawns, BBishops, BKnights, BRooks, BQueens, WBishops,
                    WKnights, WRooks, WQueens);
        if (WhiteMaterialInsufficient() && BlackMaterialInsufficient())
            return "1/2-1/2 {Insufficient material}";
        if (fifty >= 100) return "1/2-1/2 {Fifty moves}";
        int seen = 0;
        for (const auto& k : keys) seen += k == keys.back();
        if (seen >= 3) return "1/2-1/2 {Repetition}";
        if (plies >= kMaxPlies) return "1/2-1/2 {Move limit}";
        return "";
    }

    std::string Fen() const { return FenText(Board, SideToMove, CastlingLetters(), -1) + " 0 1"; }
};

// A position two to eight random legal half-moves from the start, not over.
std::string RandomOpening(std::mt19937& random, Referee& referee) {
    for (;;) {
        referee.Begin("");
        const int plies = 2 + static_cast<int>(random() % 7);
        bool ok = true;
        for (int p = 0; p < plies && ok; p++) {
            std::vector<std::string> legal;
            int count = GenerateMoves(SideToMove, CastleMaskFromRights(), 1);
            for (int i = 0; i < count; i++) {
                std::string move =
                    SquareText(MoveStack.from[1][i]) + SquareText(MoveStack.to[1][i]);
                int kind = MoveStack.kind[1][i];
                if (kind == WKNIGHT || kind == BKNIGHT) move += 'n';
                if (kind == WBISHOP || kind == BBISHOP) move += 'b';
                if (kind == WROOK || kind == BROOK) move += 'r';
                if (kind == WQUEEN || kind == BQUEEN) move += 'q';
                int from, to;
                char promotion;
                ParseMove(move, from, to, promotion);
                if (LegalMoveKind(SideToMove, from, to, promotion) != kNotLegal)
                    legal.push_back(move);
            }
            ok = !legal.empty() && referee.Play(legal[random() % legal.size()]);
        }
        if (ok && referee.Result().empty()) return referee.Fen();
    }
}

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

struct Tally {
    int games = 0, whiteWins = 0, blackWins = 0, draws = 0, longGames = 0;
    int crashes = 0, hangs = 0, illegal = 0, timeLosses = 0, rejected = 0, wrongClaims = 0;

    int Failures() const { return crashes + hangs + illegal + timeLosses + rejected + wrongClaims; }

    void Print(const char* mode) const {
        std::printf(
            "soak %s: games %d (white %d, black %d, draws %d, move limit %d) crashes %d hangs %d "
            "illegal %d time-losses %d rejected %d wrong-claims %d\n",
            mode, games, whiteWins, blackWins, draws, longGames, crashes, hangs, illegal,
            timeLosses, rejected, wrongClaims);
        std::fflush(stdout);
    }

    void Score(const std::string& result) {
        if (result.rfind("1-0", 0) == 0)
            whiteWins++;
        else if (result.rfind("0-1", 0) == 0)
            blackWins++;
        else
            draws++;
        if (result.find("Move limit") != std::string::npos) longGames++;
    }
};

void Report(const std::string& what, const std::string& fen, const std::vector<std::string>& moves,
            const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n  from: %s\n  moves:", what.c_str(), detail.c_str(), fen.c_str());
    for (const std::string& m : moves) std::fprintf(stderr, " %s", m.c_str());
    std::fprintf(stderr, "\n");
}

bool IsResultLine(const std::string& line) {
    return line == "White mates!" || line == "Black mates!" || line == "Drawn Game!" ||
           line.rfind("1/2-1/2 {", 0) == 0;
}

// Whether the side to move has a move that mates.
bool MateInOne() {
    const int side = SideToMove;
    const int count = GenerateMoves(side, CastleMaskFromRights(), 2);
    for (int i = 0; i < count; i++) {
        const int from = MoveStack.from[2][i], to = MoveStack.to[2][i];
        const int kind = MoveStack.kind[2][i];
        BoardSnapshot saved;
        saved.Save();
        PlayMove(from, to, kind);
        const bool mates = !InCheck(side) && InCheck(1 - side) && !HasLegalMove(1 - side);
        saved.Restore();
        if (mates) return true;
    }
    return false;
}

// Whether a result an engine announced fits the referee's position: a mate
// claim needs a mate, or (at the console, where the mating move is not
// shown) a mate in one for the side to move; a draw claim needs a draw.
bool ClaimHolds(const std::string& claim, const std::string& result) {
    const bool whiteClaims = claim == "White mates!", blackClaims = claim == "Black mates!";
    if (result.empty())
        return (whiteClaims && SideToMove == kWhite) || (blackClaims && SideToMove == kBlack)
                   ? MateInOne()
                   : false;
    if (whiteClaims) return result.rfind("1-0", 0) == 0;
    if (blackClaims) return result.rfind("0-1", 0) == 0;
    return result.rfind("1/2-1/2", 0) == 0;
}

// ---------------------------------------------------------------------------
// Waiting for an engine
// ---------------------------------------------------------------------------

enum class Answer { kMove, kClaim, kRejected, kHang, kCrash };

// Reads an engine's lines until its move, a result it announces, or a
// complaint about the move it was sent.
Answer AwaitMove(Engine& engine, long timeoutMs, const std::regex& moveLine, std::string& text,
                 bool console) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        Read r = engine.ReadLine(line, left > 0 ? left : 0);
        if (r == Read::kTimeout) return Answer::kHang;
        if (r == Read::kClosed) return Answer::kCrash;
        // The console prompt runs into the next line of output.
        while (line.rfind("Enter Move: ", 0) == 0) line.erase(0, 12);
        std::smatch m;
        if (!console && std::regex_match(line, m, moveLine)) {
            text = m[1];
            return Answer::kMove;
        }
        if (console && std::regex_match(line, moveLine)) {
            // "From: a   To: b", the move, then the board with rank 8 first;
            // a pawn reaching the last rank is given the letter of what it
            // became.
            if (engine.ReadLine(text, 10000) != Read::kLine) return Answer::kCrash;
            std::string board;
            for (int rank = 7; rank >= 0; rank--) {
                if (engine.ReadLine(board, 10000) != Read::kLine) return Answer::kCrash;
                if (text.size() == 4 && text[3] - '1' == rank && board.size() >= 16) {
                    char piece = board[1 + 2 * (text[2] - 'a')];
                    if (piece == 'P' || piece == 'p') continue;
                    if (rank == 0 || rank == 7)
                        text += static_cast<char>(std::tolower(static_cast<unsigned char>(piece)));
                }
            }
            return Answer::kMove;
        }
        if (IsResultLine(line)) {
            text = line;
            return Answer::kClaim;
        }
        if (line.rfind("Illegal move", 0) == 0 || line.rfind("Error (", 0) == 0) {
            text = line;
            return Answer::kRejected;
        }
    }
}

// Sends "ping" and reads up to its "pong", dropping anything left from the
// last game. False when the engine does not answer.
bool Synchronise(Engine& engine, int number) {
    engine.Send("ping " + std::to_string(number) + "\n");
    const std::string pong = "pong " + std::to_string(number);
    std::string line;
    for (;;) {
        if (engine.ReadLine(line, 30000) != Read::kLine) return false;
        if (line.find(pong) != std::string::npos) return true;
    }
}

// ---------------------------------------------------------------------------
// The two modes
// ---------------------------------------------------------------------------

int XboardSoak(const std::string& binaryA, const std::string& binaryB, int games, int baseSeconds,
               unsigned seed) {
    static const std::regex kMoveLine(R"(^\d+\. \.\.\. ([a-h][1-8][a-h][1-8][nbrq]?)$)");
    std::mt19937 random(seed);
    Referee referee;
    Tally tally;
    Engine engineA(binaryA, {"xboard"}), engineB(binaryB, {"xboard"});
    Engine* engines[2] = {&engineA, &engineB};
    bool running = false;

    for (int game = 0; game < games; game++) {
        // 1. Fresh engines after a failure; both told about the new game.
        if (!running) {
            engineA.Stop();
            engineB.Stop();
            if (!engineA.Start() || !engineB.Start()) return 2;
            running = true;
        }
        const std::string fen = RandomOpening(random, referee);
        const int minutes = baseSeconds / 60, seconds = baseSeconds % 60;
        char level[64];
        std::snprintf(level, sizeof level, "level 0 %d:%02d 0\n", minutes, seconds);
        bool ready = true;
        for (Engine* e : engines) {
            e->Send("new\n" + std::string(level) + "setboard " + fen + "\n");
            ready = ready && Synchronise(*e, game);
        }
        if (!ready) {
            tally.crashes++;
            Report("no answer to ping", fen, {}, "");
            running = false;
            continue;
        }
        referee.Begin(fen);

        // 2. Engine A plays White in even games; the side to move starts.
        Engine* player[2] = {game % 2 ? &engineB : &engineA, game % 2 ? &engineA : &engineB};
        int clock[2] = {baseSeconds * 100, baseSeconds * 100};
        std::vector<int> spent[2];
        std::vector<std::string> moves;
        std::string result;
        bool failed = false;
        std::string lastMove;
        while (result.empty() && !failed) {
            const int side = SideToMove;
            Engine& mover = *player[side];
            mover.Send("time " + std::to_string(clock[side]) + "\notim " +
                       std::to_string(clock[1 - side]) + "\n" +
                       (lastMove.empty() ? "go" : lastMove) + "\n");
            const auto started = Clock::now();
            std::string text;
            Answer answer = AwaitMove(mover, clock[side] * 10L + 10000, kMoveLine, text, false);
            const int used = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
                    .count() /
                10);
            switch (answer) {
                case Answer::kHang:
                    tally.hangs++;
                    Report("hang", fen, moves, mover.Name());
                    failed = true;
                    break;
                case Answer::kCrash:
                    tally.crashes++;
                    Report("crash", fen, moves, mover.Name());
                    failed = true;
                    break;
                case Answer::kRejected:
                    tally.rejected++;
                    Report("rejected", fen, moves, text);
                    failed = true;
                    break;
                case Answer::kClaim:
                    result = referee.Result();
                    if (!ClaimHolds(text, result)) {
                        tally.wrongClaims++;
                        Report("wrong claim", fen, moves, text);
                        failed = true;
                    } else if (result.empty()) {
                        result = text == "White mates!" ? "1-0 {White mates}" : "0-1 {Black mates}";
                    }
                    break;
                case Answer::kMove:
                    spent[side].push_back(used);
                    clock[side] -= used;
                    if (clock[side] < 0) {
                        // The clock before the move and what the side's last
                        // moves cost tell a slow move from a clock run dry.
                        std::string detail = mover.Name() + " with " +
                                             std::to_string(clock[side] + used) +
                                             " cs left; its last moves took (cs):";
                        const size_t n = spent[side].size();
                        for (size_t i = n > 8 ? n - 8 : 0; i < n; i++)
                            detail += " " + std::to_string(spent[side][i]);
                        tally.timeLosses++;
                        Report("time loss", fen, moves, detail);
                        result = side == kWhite ? "0-1 {time}" : "1-0 {time}";
                        break;
                    }
                    if (!referee.Play(text)) {
                        tally.illegal++;
                        Report("illegal move " + text, fen, moves, mover.Name());
                        failed = true;
                        break;
                    }
                    moves.push_back(text);
                    lastMove = text;
                    result = referee.Result();
                    break;
            }
        }
        tally.games++;
        if (failed) {
            running = false;
            continue;
        }
        tally.Score(result);
        for (Engine* e : engines) e->Send("result " + result + "\n");
    }
    for (Engine* e : engines) {
        if (running && !e->Stop(true)) {
            tally.crashes++;
            Report("unclean exit", "", {}, e->Name());
        }
    }
    tally.Print("xboard");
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

int ConsoleSoak(const std::string& binary, int games, int depth, unsigned seed) {
    static const std::regex kFromTo(R"(^From: \d+   To: \d+$)");
    std::mt19937 random(seed);
    Referee referee;
    Tally tally;
    Engine engine(binary, {"-sd", std::to_string(depth)});
    bool running = false;

    for (int game = 0; game < games; game++) {
        if (!running) {
            engine.Stop();
            if (!engine.Start()) return 2;
            running = true;
        }
        const std::string fen = RandomOpening(random, referee);
        engine.Send("new\nsetboard " + fen + "\n");
        if (!Synchronise(engine, game)) {
            tally.crashes++;
            Report("no answer to ping", fen, {}, "");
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
                Report("hang", fen, moves, binary);
                failed = true;
            } else if (answer == Answer::kCrash) {
                tally.crashes++;
                Report("crash", fen, moves, binary);
                failed = true;
            } else if (answer == Answer::kRejected) {
                tally.rejected++;
                Report("rejected", fen, moves, text);
                failed = true;
            } else if (answer == Answer::kClaim) {
                // At the console a draw that the engine's own move makes (the
                // fifty-move rule) is announced before that move is shown.
                const std::string claim = text;
                if (referee.Result().empty() && claim.rfind("1/2-1/2", 0) == 0 &&
                    AwaitMove(engine, 5000, kFromTo, text, true) == Answer::kMove) {
                    if (!referee.Play(PromotionOnly(text))) {
                        tally.illegal++;
                        Report("illegal move " + text, fen, moves, binary);
                        failed = true;
                        continue;
                    }
                    moves.push_back(text.substr(0, 4));
                }
                result = referee.Result();
                if (!ClaimHolds(claim, result)) {
                    tally.wrongClaims++;
                    Report("wrong claim", fen, moves, claim);
                    failed = true;
                } else if (result.empty()) {
                    result = claim == "White mates!" ? "1-0 {White mates}" : "0-1 {Black mates}";
                }
            } else if (!referee.Play(PromotionOnly(text))) {
                tally.illegal++;
                Report("illegal move " + text, fen, moves, binary);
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
        tally.Score(result);
    }
    if (running && !engine.Stop(true)) {
        tally.crashes++;
        Report("unclean exit", "", {}, binary);
    }
    tally.Print("console");
    return tally.Failures() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    signal(SIGPIPE, SIG_IGN);
    velmorant::InitHashCodes();
    if (args.size() >= 5 && args[0] == "xboard") {
        unsigned seed = args.size() > 5 ? static_cast<unsigned>(std::stoul(args[5])) : 1;
        return XboardSoak(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]), seed);
    }
    if (args.size() >= 4 && args[0] == "console") {
        unsigned seed = args.size() > 4 ? static_cast<unsigned>(std::stoul(args[4])) : 1;
        return ConsoleSoak(args[1], std::stoi(args[2]), std::stoi(args[3]), seed);
    }
    std::fprintf(stderr,
                 "usage: soak xboard ENGINE_A ENGINE_B GAMES BASE_SECONDS [SEED]\n"
                 "       soak console ENGINE GAMES DEPTH [SEED]\n");
    return 2;
}
