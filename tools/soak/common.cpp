/*
 * Runs engine processes over pipes and judges chess moves on a board held in global tables. An
 * Engine is started, exchanges text lines, and is stopped, at which point its exit status and
 * error output decide whether it ran cleanly. Referee objects keep only the counters and position
 * keys themselves, while the position lives in globals such as Board and SideToMove, so two
 * referees share one board and Begin or Replay replaces whatever stood there. Openings supplies a
 * Line, Replay sets it up, Play advances it and Result judges it, while Tally and Report present
 * the outcomes.
 */
#include "soak/common.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
#include "movegen/movegen.h"

namespace velmorant::soak {

namespace fs = std::filesystem;

long MsSince(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A passed deadline gives 0, so the result can serve directly as a timeout. Fractions are dropped:
// 1.9 ms left gives 1.
long MsUntil(Clock::time_point deadline) {
    const long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    return left > 0 ? left : 0;
}

// ---------------------------------------------------------------------------
// Engine processes
// ---------------------------------------------------------------------------

bool Engine::Start() {
    dir_ = process::MakeScratchDirectory("velmorant-soak");
    if (dir_.empty()) return false;
    int err = open((fs::path(dir_) / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    process::PipedChild child = process::SpawnPiped(binary_, args_, dir_, err);
    // The parent's copy of the descriptor is not needed once the child has been spawned, and
    // keeping it would leak one per start.
    if (err >= 0) close(err);
    pid_ = child.pid;
    toEngine_ = child.toChild;
    fromEngine_ = child.fromChild;
    // Text left over from an earlier process must not be read as the new one's first answer.
    pending_.clear();
    return pid_ > 0;
}

void Engine::Send(const std::string& text) {
    process::WriteAll(toEngine_, text);
}

Read Engine::ReadLine(std::string& line, long timeoutMs) {
    return process::ReadLine(fromEngine_, pending_, line, timeoutMs);
}

// Can be called again, as the destructor does: the pid, pipes and directory are reset on the way,
// so a second call finds nothing to release and returns true.
bool Engine::Stop(bool politely) {
    bool clean = true;
    if (pid_ > 0) {
        int status = 0;
        bool exited = false;
        if (politely) {
            Send("quit\n");
            exited = process::WaitForExit(pid_, 20000, status);
        }
        if (!exited) process::Kill(pid_);
        // A process killed without being asked to quit still counts as clean here. After a polite
        // stop it must have exited by itself, not by a signal, with status 0.
        clean = !politely || (exited && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid_ = -1;
    }
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    toEngine_ = fromEngine_ = -1;
    if (!dir_.empty()) {
        // The error file has to be read before the directory holding it is removed, and after the
        // process has ended, so that a report written during exit is seen too.
        if (SanitizerSpoke()) clean = false;
        fs::remove_all(dir_);
        dir_.clear();
    }
    return clean;
}

bool Engine::SanitizerSpoke() const {
    if (dir_.empty()) return false;
    std::ifstream in(fs::path(dir_) / "stderr");
    std::stringstream text;
    text << in.rdbuf();
    const std::string err = text.str();
    // The first text matches names such as AddressSanitizer, the second the wording of
    // undefined-behaviour reports, which need not name a sanitizer.
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error") != std::string::npos;
}

// ---------------------------------------------------------------------------
// The referee's board
// ---------------------------------------------------------------------------

std::string Line::UciPosition() const {
    std::string text = fen.empty() ? "position startpos" : "position fen " + fen;
    if (!moves.empty()) text += " moves";
    for (const std::string& m : moves) text += " " + m;
    return text;
}

void Referee::Begin(const std::string& fen) {
    StartNewGame();
    if (!fen.empty()) LoadFenChecked(fen.c_str());
    RebuildPieceLists();
    GameLength = 0;
    CastleFlags = CastleMaskFromRights();
    // The starting position is itself the first occurrence for the repetition count. It is hashed
    // only now because Keys reads the globals set above.
    keys.assign(1, Keys());
    fifty = 0;
    plies = 0;
}

bool Referee::Replay(const Line& line) {
    Begin(line.fen);
    for (const std::string& m : line.moves)
        if (!Play(m)) return false;
    return true;
}

std::pair<std::uint64_t, std::uint64_t> Referee::Keys() const {
    std::uint64_t k1, k2;
    PositionHash(SideToMove, CastleMaskFromRights(), k1, k2);
    // Side to move and castling rights are part of the key, so the same placement with different
    // rights does not count as a repetition.
    return {k1, k2};
}

// An unreadable or illegal move returns false before the board or any counter changes.
bool Referee::Play(const std::string& move) {
    int from, to;
    char promotion;
    if (!ParseMove(move, from, to, promotion)) return false;
    const int kind = LegalMoveKind(SideToMove, from, to, promotion);
    if (kind == kNotLegal) return false;
    // Must be worked out before PlayMove, which changes both squares. Castling counts as
    // reversible here, since its target square is empty and no pawn moves.
    const bool irreversible =
        Board[from] == WPAWN || Board[from] == BPAWN || Board[to] != EMPTY || kind == kEnPassant;
    PlayMove(from, to, kind);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameLength++;
    SideToMove ^= 1;
    RebuildPieceLists();
    fifty = irreversible ? 0 : fifty + 1;
    // Positions before a capture or pawn move cannot recur, so the list restarts with the new
    // position alone.
    if (irreversible) keys.clear();
    // Hashed after the side has been switched, so the key describes the position the opponent now
    // faces.
    keys.push_back(Keys());
    plies++;
    return true;
}

bool Referee::IsLegal(const std::string& move) const {
    int from, to;
    char promotion;
    return ParseMove(move, from, to, promotion) &&
           LegalMoveKind(SideToMove, from, to, promotion) != kNotLegal;
}

std::vector<std::string> Referee::LegalMoves() const {
    std::vector<std::string> legal;
    // The generated moves are candidates; each is spelled out as text and kept only if IsLegal
    // accepts it.
    const int count = GenerateMoves(SideToMove, CastleMaskFromRights(), 1);
    for (int i = 0; i < count; i++) {
        std::string move = SquareText(MoveStack.from[1][i]) + SquareText(MoveStack.to[1][i]);
        const int kind = MoveStack.kind[1][i];
        // For a promotion the kind holds the new piece, which becomes the suffix, as in e7e8q.
        // Other kinds add nothing.
        if (kind == WKNIGHT || kind == BKNIGHT) move += 'n';
        if (kind == WBISHOP || kind == BBISHOP) move += 'b';
        if (kind == WROOK || kind == BROOK) move += 'r';
        if (kind == WQUEEN || kind == BQUEEN) move += 'q';
        if (IsLegal(move)) legal.push_back(move);
    }
    return legal;
}

// The order matters: mate and stalemate come first, so a mate delivered on the hundredth
// reversible half-move is a win and not a fifty-move draw.
std::string Referee::Result() const {
    if (!HasLegalMove(SideToMove)) {
        if (!InCheck(SideToMove)) return "1/2-1/2 {Stalemate}";
        return SideToMove == kWhite ? "0-1 {Black mates}" : "1-0 {White mates}";
    }
    // Refreshes the global piece counts ahead of the material tests, which take no arguments.
    PieceCensus(WPieces, BPieces, WPawns, BPawns, BBishops, BKnights, BRooks, BQueens, WBishops,
                WKnights, WRooks, WQueens);
    if (WhiteMaterialInsufficient() && BlackMaterialInsufficient())
        return "1/2-1/2 {Insufficient material}";
    if (fifty >= 100) return "1/2-1/2 {Fifty moves}";
    int seen = 0;
    // The current position is the last key and matches itself, so 3 means it has occurred twice
    // before.
    for (const auto& k : keys) seen += k == keys.back();
    if (seen >= 3) return "1/2-1/2 {Repetition}";
    if (plies >= kMaxPlies) return "1/2-1/2 {Move limit}";
    return "";
}

std::string Referee::Fen() const {
    // The en passant argument and both move counters are fixed, so positions differing only in
    // those give the same text.
    return FenText(Board, SideToMove, CastlingLetters(), -1) + " 0 1";
}

bool BestmoveFits(Referee& referee, const Line& line, const std::string& best,
                  const std::string& ponder, std::string& why) {
    if (!referee.Replay(line)) {
        why = "the line itself is not legal (referee fault)";
        return false;
    }
    // Taken before the move is played, because playing it hands the turn to the other side.
    const bool anyMove = HasLegalMove(SideToMove);
    if (best == "0000") {
        if (anyMove) why = "null move with legal moves on the board";
        return !anyMove;
    }
    if (!referee.Play(best)) {
        why = "bestmove " + best + " is not legal";
        return false;
    }
    // The best move is already on the board, so the ponder move is tested as the opponent's reply.
    if (!ponder.empty() && !referee.IsLegal(ponder)) {
        why = "ponder move " + ponder + " is not legal after " + best;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Where games start
// ---------------------------------------------------------------------------

Line RandomOpening(std::mt19937& random, Referee& referee) {
    for (;;) {
        Line line;
        referee.Begin("");
        // The remainder is 0 to 6, giving 2 to 8 half-moves. An opening that ends the game is
        // thrown away and a new one drawn.
        const int plies = 2 + static_cast<int>(random() % 7);
        bool ok = true;
        for (int p = 0; p < plies && ok; p++) {
            const std::vector<std::string> legal = referee.LegalMoves();
            ok = !legal.empty();
            if (ok) {
                line.moves.push_back(legal[random() % legal.size()]);
                ok = referee.Play(line.moves.back());
            }
        }
        if (ok && referee.Result().empty()) return line;
    }
}

bool Openings::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    Referee referee;
    std::string text;
    for (int number = 1; std::getline(in, text); number++) {
        std::string note;
        const size_t cut = text.find(';');
        if (cut != std::string::npos) {
            note = text.substr(cut + 1);
            text.resize(cut);
        }
        // Also removes the carriage return of files with Windows line endings, and blanks left
        // before a note.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        StartNewGame();
        // Checked here first because Begin loads the same text but drops the refusal message.
        const std::string refused = LoadFenChecked(text.c_str());
        if (!refused.empty()) {
            error = where + refused;
            return false;
        }
        referee.Begin(text);
        // A side that has just moved cannot have left its king in check. With fresh counters,
        // Result can only report mate, stalemate or insufficient material here.
        if (InCheck(1 - SideToMove) || !referee.Result().empty()) {
            error = where + "the side not to move is in check, or the game is over";
            return false;
        }
        Line line{text, {}};
        std::istringstream words(note);
        std::string word;
        if (words >> word && word == "moves") {
            // The line must lead to the FEN's position: the same placement,
            // side to move and castling rights.
            const std::string position = referee.Fen();
            Line played{"", {}};
            while (words >> word) played.moves.push_back(word);
            if (played.moves.empty() || !referee.Replay(played) || referee.Fen() != position) {
                error = where + "its moves do not lead to its position";
                return false;
            }
            // The stored line now has an empty FEN and reaches the position by moves from the
            // starting position.
            line = played;
        }
        lines_.push_back(line);
    }
    if (lines_.empty()) error = path + " holds no position";
    return !lines_.empty();
}

Line Openings::Next(std::mt19937& random, Referee& referee) {
    if (lines_.empty()) return RandomOpening(random, referee);
    // The random choice is made once, then positions follow in file order and wrap round: with 5
    // lines and a start at 3, the order is 3, 4, 0, 1, 2.
    if (!started_) next_ = random() % lines_.size();
    started_ = true;
    Line line = lines_[next_];
    next_ = (next_ + 1) % lines_.size();
    referee.Replay(line);
    return line;
}

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

void Tally::Print(const std::string& mode) const {
    std::printf(
        "soak %s: games %d (white %d, black %d, draws %d, move limit %d, past %d plies %d) "
        "crashes %d hangs %d illegal %d time-losses %d rejected %d wrong-claims %d "
        "lost-or-out-of-order %d (late within margin %d, ponder hits %d, misses %d)\n",
        mode.c_str(), games, whiteWins, blackWins, draws, moveLimit, kLongGame, longGames, crashes,
        hangs, illegal, timeLosses, rejected, wrongClaims, disorder, late, ponderHits,
        ponderMisses);
    std::fflush(stdout);
}

// Only the start of the text decides the winner, and anything else is a draw, so a game stopped by
// the move limit adds to both draws and moveLimit. A game of exactly 200 half-moves is not long;
// one of 201 is.
void Tally::Score(const std::string& result, int plies) {
    if (result.rfind("1-0", 0) == 0)
        whiteWins++;
    else if (result.rfind("0-1", 0) == 0)
        blackWins++;
    else
        draws++;
    if (result.find("Move limit") != std::string::npos) moveLimit++;
    if (plies > kLongGame) longGames++;
}

void GameLine(bool verbose, int game, int plies, const std::string& result,
              Clock::time_point started) {
    if (!verbose) return;
    std::printf("  game %d: %d plies, %s, %.1f s\n", game + 1, plies, result.c_str(),
                MsSince(started) / 1000.0);
    std::fflush(stdout);
}

void Report(const std::string& what, const Line& line, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n  from: %s\n  moves:", what.c_str(), detail.c_str(),
                 line.fen.empty() ? "startpos" : line.fen.c_str());
    for (const std::string& m : line.moves) std::fprintf(stderr, " %s", m.c_str());
    std::fprintf(stderr, "\n");
}

bool SecondsToMs(const std::string& text, long& ms) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since strtod stops at its terminator and would pass it as 0.
    // Trailing characters, as in "5s", are refused, and ms is left untouched on failure.
    if (text.empty() || *end != '\0' || seconds < 0 || seconds > 1e6) return false;
    // Adding a half rounds to the nearest millisecond: 0.0296 becomes 30.1 and is cut to 30. The
    // upper limit of a million seconds keeps the result within a 32-bit long.
    ms = static_cast<long>(seconds * 1000 + 0.5);
    return true;
}

}  // namespace velmorant::soak
