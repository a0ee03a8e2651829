/*
 * Turns an engine's lines of text into answers, scores and stray counts, and keeps the clocks that
 * the next "go" reports. The readers take lines off the engine until one settles the question, so
 * a line one of them passes over is gone for the next, and each has to follow the command it
 * answers. AwaitMove hands back a claimed result as text, which ClaimHolds then weighs against the
 * referee's board. That board is shared global state, which MateInOne plays on and puts back.
 * Charge updates the clocks after a move, and ClockWords words them for the next one.
 */
#include "soak/protocol.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "board/attack.h"
#include "board/board.h"
#include "board/move.h"
#include "driver/move_entry.h"
#include "movegen/movegen.h"

namespace velmorant::soak {

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

GameClocks::Charged GameClocks::Charge(int side, long used, std::string& detail) {
    // Recorded before the loss test, so that the list in `detail` ends with the move that lost.
    spent[side].push_back(used);
    left[side] -= used;
    // Exactly minus the margin is still only late: with a margin of 50, -50 passes and -51 loses.
    // A lost move returns here with no increment added and no move counted.
    if (left[side] < -control.marginMs) {
        detail = "with ";
        detail += std::to_string(left[side] + used);
        detail += " ms left; its last moves took (ms):";
        const size_t n = spent[side].size();
        // The test on n keeps the unsigned subtraction from wrapping when fewer than eight moves
        // were made.
        for (size_t i = n > 8 ? n - 8 : 0; i < n; i++) {
            detail += ' ';
            detail += std::to_string(spent[side][i]);
        }
        return Charged::kLost;
    }
    // Taken before the increment, which could hide the overrun: 20 ms left and 50 used gives -30,
    // and an increment of 100 brings the clock to 70, yet the move was late.
    const bool late = left[side] < 0;
    left[side] += control.incrementMs;
    made[side]++;
    // The new session's time is added to what is left, not put in its place. At 40 moves per
    // session this happens after moves 40, 80 and so on.
    if (control.movesPerSession > 0 && made[side] % control.movesPerSession == 0)
        left[side] += control.baseMs;
    return late ? Charged::kLate : Charged::kInTime;
}

// ---------------------------------------------------------------------------
// xboard and the console
// ---------------------------------------------------------------------------

const std::regex& XboardMoveLine() {
    // Anchored at both ends, so a line with anything before or after the move does not match. "12.
    // ... e7e8q" gives "e7e8q".
    static const std::regex kMoveLine(R"(^(?:move|\d+\. \.\.\.) ([a-h][1-8][a-h][1-8][nbrq]?)$)");
    return kMoveLine;
}

bool IsResultLine(const std::string& line) {
    return line == "White mates!" || line == "Black mates!" || line == "Drawn Game!" ||
           line.rfind("1/2-1/2 {", 0) == 0 || line.rfind("1-0 {", 0) == 0 ||
           line.rfind("0-1 {", 0) == 0;
}

// Tries each generated move on the real board and restores it before looking at the outcome, so
// the position is unchanged on either return.
bool MateInOne() {
    const int side = SideToMove;
    const int count = GenerateMoves(side, CastleMaskFromRights(), 2);
    for (int i = 0; i < count; i++) {
        const int from = MoveStack.from[2][i], to = MoveStack.to[2][i];
        const int kind = MoveStack.kind[2][i];
        BoardSnapshot saved;
        saved.Save();
        PlayMove(from, to, kind);
        // The generator may offer moves that leave the mover's own king in check, so that is ruled
        // out first. Check with no legal reply is then mate; without the check it would be
        // stalemate.
        const bool mates = !InCheck(side) && InCheck(1 - side) && !HasLegalMove(1 - side);
        saved.Restore();
        if (mates) return true;
    }
    return false;
}

bool WhiteClaims(const std::string& claim) {
    return claim == "White mates!" || claim.rfind("1-0", 0) == 0;
}

bool BlackClaims(const std::string& claim) {
    return claim == "Black mates!" || claim.rfind("0-1", 0) == 0;
}

// Whatever is not White's claim comes out as Black's, so a draw must not be passed in.
std::string ClaimedMate(const std::string& claim) {
    return WhiteClaims(claim) ? "1-0 {White mates}" : "0-1 {Black mates}";
}

bool ClaimHolds(const std::string& claim, const std::string& result) {
    const bool whiteClaims = WhiteClaims(claim);
    const bool blackClaims = BlackClaims(claim);
    // With the game still going on, only the side to move can be about to mate; a draw claim, or a
    // claim for the other side, fails here.
    if (result.empty())
        return (whiteClaims && SideToMove == kWhite) || (blackClaims && SideToMove == kBlack)
                   ? MateInOne()
                   : false;
    if (whiteClaims) return result.rfind("1-0", 0) == 0;
    if (blackClaims) return result.rfind("0-1", 0) == 0;
    return result.rfind("1/2-1/2", 0) == 0;
}

Answer AwaitMove(Engine& engine, long timeoutMs, const std::regex& moveLine, std::string& text,
                 bool console, std::optional<int>* score) {
    // A thinking line: depth (a mark may follow it), score, time, nodes.
    static const std::regex kThinking(R"(^\s*\d+[.&]?\s+(-?\d+)\s+\d+\s+\d+(\s.*)?$)");
    // One deadline for the whole wait, so a stream of thinking lines cannot extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (score) score->reset();
    std::string line;
    for (;;) {
        Read r = engine.ReadLine(line, MsUntil(deadline));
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
            // All eight rows are read even once the wanted one is found, so that the next read
            // starts after the board.
            for (int rank = 7; rank >= 0; rank--) {
                if (engine.ReadLine(board, 10000) != Read::kLine) return Answer::kCrash;
                if (text.size() == 4 && text[3] - '1' == rank && board.size() >= 16) {
                    // Squares sit at odd columns, two apart: file e is column 1 + 2 * 4 = 9 and
                    // file h is column 15, hence the 16 characters required above.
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
        if (!console && line.rfind("resign", 0) == 0) {
            text = line;
            return Answer::kResign;
        }
        if (line.rfind("Illegal move", 0) == 0 || line.rfind("Error (", 0) == 0) {
            text = line;
            return Answer::kRejected;
        }
        // Each thinking line overwrites the one before, so the deepest report before the answer
        // stands. "9. 31 120 45000 e2e4" gives 31.
        if (score && std::regex_match(line, m, kThinking)) *score = std::stoi(m[1]);
    }
}

bool Synchronise(Engine& engine, int number, const std::regex& moveLine, int& strays) {
    engine.Send("ping " + std::to_string(number) + "\n");
    const std::string pong = "pong " + std::to_string(number);
    std::string line;
    for (;;) {
        // The 30 seconds are for each line, not for the whole exchange.
        if (engine.ReadLine(line, 30000) != Read::kLine) return false;
        if (line.find(pong) != std::string::npos) return true;
        if (std::regex_match(line, moveLine)) strays++;
    }
}

std::string LevelCommand(const TimeControl& control) {
    const long seconds = control.baseMs / 1000;
    char text[96];
    // 40 moves in 300000 ms with 1500 ms a move gives "level 40 5:00 1.50". The increment is cut
    // to hundredths, so anything under 10 ms is sent as 0.00.
    std::snprintf(text, sizeof text, "level %d %ld:%02ld %ld.%02ld\n", control.movesPerSession,
                  seconds / 60, seconds % 60, control.incrementMs / 1000,
                  control.incrementMs % 1000 / 10);
    return text;
}

// ---------------------------------------------------------------------------
// UCI
// ---------------------------------------------------------------------------

Wait AwaitLine(Engine& engine, const std::string& wanted, long timeoutMs, int& strays,
               std::vector<std::string>* seen) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const Read r = engine.ReadLine(line, MsUntil(deadline));
        if (r == Read::kTimeout) return Wait::kHang;
        if (r == Read::kClosed) return Wait::kCrash;
        // Compared whole and before the line is stored, so `seen` never holds the wanted line
        // itself.
        if (line == wanted) return Wait::kDone;
        if (line.rfind("bestmove", 0) == 0) strays++;
        if (seen) seen->push_back(line);
    }
}

Wait AwaitBestmove(Engine& engine, long timeoutMs, Bestmove& best, int& strays) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Cleared so that a score from an earlier search cannot pass for this one's.
    best.score.reset();
    std::string line;
    for (;;) {
        const Read r = engine.ReadLine(line, MsUntil(deadline));
        if (r == Read::kTimeout) return Wait::kHang;
        if (r == Read::kClosed) return Wait::kCrash;
        if (line == "readyok" || line == "uciok") strays++;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "info") {
            // "... score cp 31 ..." or "... score mate -4 ...".
            while (words >> word && word != "score") {
            }
            std::string unit;
            int value = 0;
            if (words >> unit >> value) {
                if (unit == "cp") best.score = value;
                // "mate 3" becomes 99997 and "mate -4" becomes -99996, so a nearer mate lies
                // further from zero. "mate 0" falls on the losing side as -100000.
                if (unit == "mate") best.score = value > 0 ? 100000 - value : -100000 - value;
            }
            continue;
        }
        if (word != "bestmove") continue;
        words >> best.move;
        // A "bestmove" without a ponder move must not leave the last one in a reused `best`.
        best.ponder.clear();
        if (words >> word && word == "ponder") words >> best.ponder;
        return Wait::kDone;
    }
}

bool UciHandshake(Engine& engine, const UciOptions& options, long timeoutMs, std::string& why) {
    int strays = 0;
    std::vector<std::string> told;
    engine.Send("uci\n");
    if (AwaitLine(engine, "uciok", timeoutMs, strays, &told) != Wait::kDone) {
        why = "no uciok";
        return false;
    }
    // `told` is complete only after "uciok", so the options are made here; the "isready" that
    // follows shows the engine has got through them.
    for (const std::string& line : options(told)) engine.Send(line + "\n");
    engine.Send("isready\n");
    if (AwaitLine(engine, "readyok", timeoutMs, strays) != Wait::kDone) {
        why = "no readyok after the options";
        return false;
    }
    return true;
}

std::string ClockWords(const GameClocks& clocks, int mover) {
    const TimeControl& control = clocks.control;
    // A late move can leave a clock below zero, and the engine is then told 0.
    auto shown = [](long ms) { return ms > 0 ? ms : 0; };
    std::string text = "wtime " + std::to_string(shown(clocks.left[kWhite])) + " btime " +
                       std::to_string(shown(clocks.left[kBlack])) + " winc " +
                       std::to_string(control.incrementMs) + " binc " +
                       std::to_string(control.incrementMs);
    // Counts from the full session down to 1 and never gives 0: with 40 per session, 39 moves made
    // gives 1, and 40 made gives 40 again.
    if (control.movesPerSession > 0)
        text += " movestogo " + std::to_string(control.movesPerSession -
                                               clocks.made[mover] % control.movesPerSession);
    return text;
}

}  // namespace velmorant::soak
