// The UCI command stream, run through the program's own session (RunUci),
// with each line arriving at a point of the searches the input chooses (see
// scheduled_input.h): "stop", "isready", "ponderhit" and "quit" meet a
// search in any state, and everything else waits its turn behind it.
//
// Every session chooses its search core first: the classical one, or the
// strong one in fuzz_uci_strong. Every "go" is given a depth of one to three plies and a thousand nodes
// after its own limits, so that searches stay short; an endless or ponder
// search still waits for its "stop" or "ponderhit". Once the input is out,
// the engine hears "stop" whenever it waits, once for each "go" and once
// more, then "quit": every search has ended by then.
//
// After every input, from the engine's output and an independent replay of
// each "position" on the board's own routines:
//   - one "readyok" for each "isready" and one "uciok" for each "uci" the
//     session read, one "bestmove" for each "go" it carried out;
//   - the n-th "bestmove" a legal move of the n-th searched position (or
//     0000 where that position has none or was refused), its "ponder" move
//     legal after it, and every "pv" of an "info" line legal move by move;
//   - the engine's position, game record, keys and fifty-move count those of
//     the last position it was given;
//   - board and piece lists in step, and every move of the position played
//     alike by the search and the game.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "driver/tokens.h"
#include "driver/uci.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "scheduled_input.h"
#include "search/tt.h"

using namespace velmorant;
using velmorant::fuzz::Require;
using velmorant::fuzz::Words;

namespace {

constexpr const char* kEndMarker = "#fuzz-end-of-input#";
constexpr int kMaxHashMegabytes = 32;
constexpr int kGoNodes = 1000;
constexpr int kReplayRow = 2;  // move-stack row of the replay's move search

// The commands of the protocol, as the session tells a line's command: its
// first word that is one of them.
constexpr const char* kCommands[] = {"uci",      "debug",      "isready",  "setoption",
                                     "register", "ucinewgame", "position", "go",
                                     "stop",     "ponderhit",  "quit",     "bench"};

std::string CommandOf(const std::vector<std::string>& words, size_t& at) {
    for (at = 0; at < words.size(); at++)
        for (const char* command : kCommands)
            if (words[at] == command) return command;
    return "";
}

// A line as the session reads it: carriage returns anywhere are dropped.
std::string AsRead(std::string line) {
    std::erase(line, '\r');
    return line;
}

std::string CommandOf(const std::string& line) {
    size_t at;
    return CommandOf(Words(line), at);
}

std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Inputs that would measure the machine rather than the engine: tables
// beyond kMaxHashMegabytes, the benchmark, book files read from anywhere.
bool WorthRunning(const std::vector<fuzz::ScheduledLine>& lines) {
    for (const fuzz::ScheduledLine& line : lines) {
        if (line.text.find(kEndMarker) != std::string::npos) return false;
        const std::string command = CommandOf(AsRead(line.text));
        if (command == "bench") return false;
        if (command != "setoption") continue;
        const std::string lower = Lowercase(line.text);
        if (lower.find("bookfile") != std::string::npos) return false;
        if (lower.find("hash") == std::string::npos) continue;
        // Any number on a line that names the hash table: the smallest it
        // may be, or skipped.
        for (size_t i = 0; i < lower.size();) {
            if (!std::isdigit(static_cast<unsigned char>(lower[i]))) {
                i++;
                continue;
            }
            long long value = 0;
            for (; i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i])); i++)
                value = value > kMaxHashMegabytes ? value : value * 10 + (lower[i] - '0');
            if (value > kMaxHashMegabytes) return false;
        }
    }
    return true;
}

// A "go" line with the harness's limits after its own: a number word left
// without its number first gets one, so that the limits are read as such.
#ifdef VELMORANT_FUZZ_STRONG
constexpr const char* kChooseCore = "setoption name Search value Strong";
#else
constexpr const char* kChooseCore = "setoption name Search value Classical";
#endif

std::string LimitedGo(const std::string& line) {
    static constexpr const char* kNumberWords[] = {"wtime", "btime", "winc", "binc",    "movestogo",
                                                   "depth", "nodes", "mate", "movetime"};
    const std::vector<std::string> words = Words(AsRead(line));
    std::string limited = line;
    for (const char* word : kNumberWords)
        if (words.back() == word) limited += " 0";
    unsigned sum = 0;
    for (unsigned char c : line) sum += c;
    return limited + " depth " + std::to_string(1 + sum % 3) + " nodes " + std::to_string(kGoNodes);
}

// ---------------------------------------------------------------------------
// End of the stream
// ---------------------------------------------------------------------------

int StopsLeft;  // "stop" lines the engine hears before "quit"
bool QuitSent;

std::string EndOfStream() {
    if (StopsLeft > 0) {
        StopsLeft--;
        return "stop";
    }
    Require(!QuitSent, "the session ends at quit");
    QuitSent = true;
    return "quit";
}

// ---------------------------------------------------------------------------
// The positions of "position", replayed independently
// ---------------------------------------------------------------------------

// A position with the game record, keys and count that go with it.
struct GamePosition {
    bool refused = false;
    BoardSnapshot board;
    int length = 0, startLength = 0, fifty = 0;
    std::vector<int> from, to;              // the game record from its start
    std::vector<std::uint64_t> key1, key2;  // keys after each entry, from startLength on
    // A new game keys its start only once a position is set up: the game's
    // repetition test never looks that far back.
    bool startKeyed = true;
};

GamePosition Current() {
    GamePosition p;
    p.board.Save();
    p.length = GameLength;
    p.fifty = FiftyMoveCount;
    for (int i = 0; i < GameLength && i < kGameRecordSize; i++) {
        p.from.push_back(GameRecord.from[i]);
        p.to.push_back(GameRecord.to[i]);
    }
    return p;
}

void Restore(const GamePosition& p) {
    p.board.Restore();
    GameLength = p.length;
    FiftyMoveCount = p.fifty;
    for (int i = 0; i < p.length; i++) {
        GameRecord.from[i] = p.from[i];
        GameRecord.to[i] = p.to[i];
    }
}

// A king or rook that leaves its home square, or a rook taken on it, ends
// that castling right.
void ClearCastlingRights(int square) {
    if (square == E1) WCanCastle = 0;
    if (square == H1) WCastleKingside = 0;
    if (square == A1) WCastleQueenside = 0;
    if (square == E8) BCanCastle = 0;
    if (square == H8) BCastleKingside = 0;
    if (square == A8) BCastleQueenside = 0;
    CastleFlags = CastleMaskFromRights();
}

// The kind of a move text that is legal for the side to move here, or
// kNoMove. A promotion without a letter is to a queen; a letter on any
// other move makes it no move.
constexpr int kNoMove = -1000;
int LegalKind(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return kNoMove;
    for (int i : {0, 2})
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8')
            return kNoMove;
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    const char letter =
        text.size() == 5 ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[4]))) : 0;
    // Any fifth character but a piece letter (a NUL byte included) makes
    // the text no move.
    if (text.size() == 5 && (letter == 0 || !std::strchr("qrbn", letter))) return kNoMove;
    if (Board[to] == WKING || Board[to] == BKING) return kNoMove;

    const int side = SideToMove;
    const int count = GenerateMoves(side, CastleMaskFromRights(), kReplayRow);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[kReplayRow][i] != from || MoveStack.to[kReplayRow][i] != to) continue;
        const int kind = MoveStack.kind[kReplayRow][i];
        const char promotion = PromotionLetter(kind);
        if (promotion ? promotion != (letter ? letter : 'q') : letter != 0) continue;
        // Castling: not out of check, nor across an attacked square.
        const int piece = Board[from];
        if ((piece == WKING || piece == BKING) && (to - from == 2 || from - to == 2) &&
            (InCheck(side) || SquareAttacked((from + to) / 2, side)))
            return kNoMove;
        BoardSnapshot before;
        before.Save();
        PlayMove(from, to, kind);
        const bool legal = !InCheck(side);
        before.Restore();
        return legal ? kind : kNoMove;
    }
    return kNoMove;
}

// Plays a legal move as a game move: record, fifty-move count, castling
// rights, side to move.
void PlayGameMove(const std::string& text, int kind, GamePosition& p) {
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    const bool resets = Board[from] == WPAWN || Board[from] == BPAWN || Board[to] != EMPTY;
    FiftyMoveCount = resets ? 0 : FiftyMoveCount + 1;
    PlayMove(from, to, kind);
    ClearCastlingRights(from);
    ClearCastlingRights(to);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameLength++;
    SideToMove ^= 1;
    p.from.push_back(from);
    p.to.push_back(to);
}

void NoteKeys(GamePosition& p) {
    std::uint64_t key1, key2;
    PositionHash(SideToMove, CastleMaskFromRights(), key1, key2);
    p.key1.push_back(key1);
    p.key2.push_back(key2);
}

// The position a "position" command (its words from the command on) sets
// up, left on the board; a refused one leaves the start position.
GamePosition ReplayPosition(const std::vector<std::string>& words) {
    GamePosition p;
    fuzz::StartFuzzGame();
    size_t i = 1;
    FenCounters counters;
    if (i < words.size() && words[i] == "startpos") {
        i++;
    } else if (i < words.size() && words[i] == "fen") {
        std::string fen;
        for (i++; i < words.size() && words[i] != "moves"; i++) fen += words[i] + " ";
        if (LoadFenChecked(fen.c_str(), counters).empty()) {
            RebuildPieceLists();
            CastleFlags = CastleMaskFromRights();
        } else {
            p.refused = true;
        }
    } else {
        p.refused = true;
    }
    if (!p.refused) {
        // An en passant square stands for the double step that opened it,
        // implied before the game's first move and kept off its record.
        GameLength = 0;
        FiftyMoveCount = counters.halfMoves < 0    ? 0
                         : counters.halfMoves > 99 ? 99
                                                   : counters.halfMoves;
        if (counters.enPassant >= 0) {
            const int step = SideToMove == kWhite ? 8 : -8;
            ImpliedDoubleStep = {counters.enPassant + step, counters.enPassant - step};
        }
        p.startLength = GameLength;
        NoteKeys(p);
        if (i < words.size() && words[i] == "moves") i++;
        for (; i < words.size() && !p.refused; i++) {
            const int kind = GameLength >= kMaxGameMoves ? kNoMove : LegalKind(words[i]);
            if (kind == kNoMove) {
                p.refused = true;
                break;
            }
            PlayGameMove(words[i], kind, p);
            NoteKeys(p);
        }
    }
    if (p.refused) {
        fuzz::StartFuzzGame();
        p = GamePosition{};
        p.refused = true;
        NoteKeys(p);
    }
    p.board.Save();
    p.length = GameLength;
    p.fifty = FiftyMoveCount;
    return p;
}

// The start of a session and "ucinewgame": the start position, standing.
GamePosition StartPosition() {
    fuzz::StartFuzzGame();
    GamePosition p;
    NoteKeys(p);
    p.startKeyed = false;
    p.board.Save();
    return p;
}

bool SameBoard(const BoardSnapshot& a, const BoardSnapshot& b) {
    return std::memcmp(a.board, b.board, sizeof a.board) == 0 && a.side == b.side &&
           std::memcmp(a.rights, b.rights, sizeof a.rights) == 0;
}

// The engine's position, record, keys and count are those of `expected`.
bool EngineHolds(const GamePosition& engine, const std::uint64_t (*keys)[2],
                 const GamePosition& expected) {
    const bool trace = std::getenv("VELMORANT_FUZZ_TRACE");
    if (!SameBoard(engine.board, expected.board) || engine.length != expected.length ||
        engine.fifty != expected.fifty || engine.from != expected.from ||
        engine.to != expected.to) {
        if (trace)
            std::fprintf(stderr, "board %d length %d/%d fifty %d/%d record %d\n",
                         SameBoard(engine.board, expected.board), engine.length, expected.length,
                         engine.fifty, expected.fifty,
                         engine.from == expected.from && engine.to == expected.to);
        return false;
    }
    for (int k = expected.startLength + !expected.startKeyed; k <= expected.length; k++) {
        const size_t at = static_cast<size_t>(k - expected.startLength);
        if (keys[k][0] != expected.key1[at] || keys[k][1] != expected.key2[at]) {
            if (trace) std::fprintf(stderr, "keys differ at entry %d\n", k);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The answers
// ---------------------------------------------------------------------------

bool HasLegalMoveHere() {
    const int count = GenerateMoves(SideToMove, CastleMaskFromRights(), kReplayRow);
    std::vector<std::string> moves;
    for (int i = 0; i < count; i++) {
        std::string text = MoveText(MoveStack.from[kReplayRow][i], MoveStack.to[kReplayRow][i]);
        if (char letter = PromotionLetter(MoveStack.kind[kReplayRow][i])) text += letter;
        moves.push_back(text);
    }
    for (const std::string& text : moves)
        if (LegalKind(text) != kNoMove) return true;
    return false;
}

// Whether the moves are legal one after the other from the position on the
// board (left as it was).
bool LegalLine(const std::vector<std::string>& moves, GamePosition& at) {
    const GamePosition start = at;
    bool legal = true;
    for (const std::string& text : moves) {
        const int kind = LegalKind(text);
        if (kind == kNoMove) {
            legal = false;
            break;
        }
        PlayGameMove(text, kind, at);
    }
    at = start;
    Restore(start);
    return legal;
}

// One search's answers, checked on the position it searched: its "info"
// lines with a principal variation and its "bestmove" line.
void CheckSearchAnswers(const std::vector<std::string>& infos, const std::string& bestmove,
                        GamePosition& searched) {
    Restore(searched);
    const bool anyMove = !searched.refused && HasLegalMoveHere();
    for (const std::string& info : infos) {
        const std::vector<std::string> words = Words(info);
        size_t pv = 0;
        while (pv < words.size() && words[pv] != "pv") pv++;
        if (pv == words.size()) continue;
        Require(anyMove, "a principal variation only where there is a move");
        Require(LegalLine({words.begin() + static_cast<long>(pv) + 1, words.end()}, searched),
                "every move of a principal variation is legal in turn");
    }
    const std::vector<std::string> words = Words(bestmove);
    Require(words.size() == 2 || (words.size() == 4 && words[2] == "ponder"),
            "bestmove names a move and perhaps a ponder move");
    if (!anyMove) {
        Require(words[1] == "0000" && words.size() == 2,
                "bestmove 0000 where there is no position or no legal move");
        return;
    }
    Require(words[1] != "0000", "bestmove names a move where there is one");
    std::vector<std::string> line(words.begin() + 1, words.begin() + 2);
    if (words.size() == 4) line.push_back(words[3]);
    Require(LegalLine(line, searched), "bestmove and its ponder move are legal");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartFuzzGame();
    fuzz::OpenStreams();
    LoadBookFile(VELMORANT_FUZZ_DATA "/opening.epd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<fuzz::ScheduledLine> lines =
        fuzz::ScheduleLines(std::string(reinterpret_cast<const char*>(data), size));
    if (!WorthRunning(lines)) return -1;
    int goLines = 0;
    for (fuzz::ScheduledLine& line : lines) {
        if (CommandOf(AsRead(line.text)) != "go") continue;
        line.text = LimitedGo(line.text);
        goLines++;
    }
    // Every session starts with the options at their defaults, but for the
    // search core: the strong one in fuzz_uci_strong.
    lines.insert(lines.begin(), {{"setoption name OwnBook value true", 0},
                                 {"setoption name Move Overhead value 10", 0},
                                 {kChooseCore, 0}});
    ResizeHashTable(1);
    ResizeStrongTable(1);

    // 1. The session, until "quit".
    StopsLeft = goLines + 1;
    QuitSent = false;
    fuzz::TakeOutput();
    fuzz::StartSchedule(lines, EndOfStream);
    UciMode = 0;
    RunUci();
    fuzz::StopSchedule();
    fuzz::WriteInput(std::string(kEndMarker) + "\n");
    for (std::string token; ReadToken(token) && token != kEndMarker;) {
    }
    const std::string output = fuzz::TakeOutput();
    if (std::getenv("VELMORANT_FUZZ_TRACE")) {
        for (const std::string& line : fuzz::ReleasedLines())
            std::fprintf(stderr, "> %.200s\n", line.c_str());
        std::fprintf(stderr, "%s", output.c_str());
    }

    // 2. Board and lists, and the engine's state kept for the comparisons.
    fuzz::CheckPosition();
    Require(CastleFlags == CastleMaskFromRights(), "castling flags follow the castling rights");
    if (!InCheck(1 - SideToMove)) fuzz::CheckMovesOfPosition();
    const GamePosition engine = Current();
    static std::uint64_t engineKeys[kGameRecordSize + 1][2];
    for (int k = 0; k <= GameLength; k++) {
        engineKeys[k][0] = HashHistory[0][k];
        engineKeys[k][1] = HashHistory[1][k];
    }

    // 3. What the session read: every line up to the first "quit", in order.
    const std::vector<std::string>& released = fuzz::ReleasedLines();
    size_t quitAt = 0;
    while (quitAt < released.size() && CommandOf(AsRead(released[quitAt])) != "quit") quitAt++;
    Require(quitAt < released.size(), "the session ended at a quit");
    const bool quitEarly = quitAt < fuzz::ScheduledLinesReleased();

    // 4. The answers, in the order of the output.
    std::vector<std::string> bestmoves;
    std::vector<std::vector<std::string>> infos(1);
    int readyoks = 0, uciok = 0;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line == "readyok") {
            readyoks++;
        } else if (line == "uciok") {
            uciok++;
        } else if (line.rfind("bestmove ", 0) == 0) {
            bestmoves.push_back(line);
            infos.emplace_back();
        } else if (line.rfind("info ", 0) == 0 && line.rfind("info string ", 0) != 0 &&
                   line.find(" pv ") != std::string::npos) {
            infos.back().push_back(line);
        }
    }

    // 5. Each command read against its answers, and each search against the
    // position it searched.
    int isready = 0, uci = 1, gos = 0;
    GamePosition position = StartPosition();
    // The positions the session may have ended on: the one of the last
    // search answered and any set up after it (with "quit" in the input,
    // the lines queued behind that search may never have been carried out).
    std::vector<GamePosition> finals{position};
    for (size_t i = 0; i < quitAt; i++) {
        size_t at;
        const std::vector<std::string> words = Words(AsRead(released[i]));
        const std::string command = CommandOf(words, at);
        if (command == "isready") isready++;
        if (command == "uci") uci++;
        if (command == "ucinewgame" || command == "position") {
            position = command == "ucinewgame"
                           ? StartPosition()
                           : ReplayPosition({words.begin() + static_cast<long>(at), words.end()});
            finals.push_back(position);
        }
        if (command != "go") continue;
        if (gos < static_cast<int>(bestmoves.size())) {
            CheckSearchAnswers(infos[static_cast<size_t>(gos)], bestmoves[static_cast<size_t>(gos)],
                               position);
            finals = {position};
        }
        gos++;
    }
    if (!quitEarly) finals = {position};
    Require(readyoks == isready, "one readyok for every isready read");
    Require(static_cast<int>(bestmoves.size()) <= gos, "no bestmove without its go");
    Require(quitEarly || static_cast<int>(bestmoves.size()) == gos,
            "one bestmove for every go read");
    Require(quitEarly ? uciok <= uci : uciok == uci, "one uciok for every uci read");

    // 6. The position the session ended on.
    bool matches = false;
    for (const GamePosition& expected : finals)
        matches = matches || EngineHolds(engine, engineKeys, expected);
    Require(matches, "the engine holds the position of the last position command");
    return 0;
}
