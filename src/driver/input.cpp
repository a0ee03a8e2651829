#include "driver/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/setup.h"
#include "driver/benchmark.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/testsuite.h"
#include "driver/uci.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/perft.h"
#include "search/search.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Reading standard input
// ---------------------------------------------------------------------------

namespace {

// Standard input is read through our own buffer on descriptor 0; whatever
// the program printed is flushed before it waits for more. The buffer grows
// to hold a whole line of a GUI (a "position" line of a long game runs to
// tens of kilobytes) and never beyond kMaxLineLength and one read.
std::string InputBuffer;
size_t InputPos;
bool InputEnded;

constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxTokenLength = 1024;  // longer tokens are cut, the rest skipped

// Reads more of standard input behind what is unread; false when nothing
// more came (the end of input, or an error other than an interruption).
bool ReadMoreInput() {
    if (InputEnded) return false;
    InputBuffer.erase(0, InputPos);
    InputPos = 0;
    const size_t had = InputBuffer.size();
    InputBuffer.resize(had + kReadChunk);
    for (;;) {
        ssize_t got = read(0, InputBuffer.data() + had, kReadChunk);
        if (got > 0) {
            InputBuffer.resize(had + static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        InputBuffer.resize(had);
        InputEnded = true;
        return false;
    }
}

int PeekChar() {
    if (InputPos < InputBuffer.size()) return static_cast<unsigned char>(InputBuffer[InputPos]);
    if (InputEnded) return EOF;
    std::fflush(stdout);
    return ReadMoreInput() ? static_cast<unsigned char>(InputBuffer[InputPos]) : EOF;
}

int GetChar() {
    int c = PeekChar();
    if (c != EOF) InputPos++;
    return c;
}

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void SkipBlanks() {
    while (IsBlank(PeekChar())) GetChar();
}

// The unread input, and whether it holds the end of a line.
size_t UnreadLength() {
    return InputBuffer.size() - InputPos;
}
bool UnreadHasNewline() {
    return std::memchr(InputBuffer.data() + InputPos, '\n', UnreadLength()) != nullptr;
}

}  // namespace

bool ReadToken(std::string& token) {
    token.clear();
    SkipBlanks();
    if (PeekChar() == EOF) return false;
    for (int c = PeekChar(); c != EOF && !IsBlank(c); c = PeekChar()) {
        GetChar();
        if (token.size() < kMaxTokenLength) token += static_cast<char>(c);
    }
    return true;
}

// Like a formatted "%d" read: blanks, an optional sign, digits. Without
// digits nothing but the blanks and a sign is consumed and false is
// returned. Values beyond the range of long long saturate.
bool ReadNumber(long long& value) {
    SkipBlanks();
    int c = PeekChar();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        GetChar();
        c = PeekChar();
    }
    if (c < '0' || c > '9') return false;
    long long n = 0;
    while (c >= '0' && c <= '9') {
        GetChar();
        if (n < LLONG_MAX / 10) n = n * 10 + (c - '0');
        c = PeekChar();
    }
    value = negative ? -n : n;
    return true;
}

std::string ReadRestOfLine() {
    std::string line;
    for (int c = PeekChar(); c != EOF && c != '\n'; c = PeekChar()) {
        GetChar();
        if (line.size() < kMaxTokenLength) line += static_cast<char>(c);
    }
    if (PeekChar() == '\n') GetChar();
    return line;
}

LineRead ReadLine(std::string& line) {
    line.clear();
    if (PeekChar() == EOF) return LineRead::kEnd;
    bool overLong = false;
    for (int c = GetChar(); c != EOF && c != '\n'; c = GetChar()) {
        if (c == '\r') continue;
        if (line.size() < kMaxLineLength)
            line += static_cast<char>(c);
        else
            overLong = true;
    }
    if (!overLong) return LineRead::kLine;
    line.clear();
    return LineRead::kTooLong;
}

bool InputLineWaiting() {
    for (;;) {
        // A whole line, the end of input, or more than a line may hold (which
        // ReadLine refuses whole) is ready to be taken without waiting.
        if (UnreadHasNewline() || InputEnded || UnreadLength() > kMaxLineLength) return true;
        pollfd fd{0, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return false;
        ReadMoreInput();
    }
}

bool NextTokenIs(const char* word) {
    SkipBlanks();
    const size_t length = std::strlen(word);
    while (UnreadLength() <= length && ReadMoreInput()) {
    }
    const size_t available = UnreadLength();
    if (available < length || std::memcmp(InputBuffer.data() + InputPos, word, length) != 0)
        return false;
    return available == length ||
           IsBlank(static_cast<unsigned char>(InputBuffer[InputPos + length]));
}

int ClampToInt(long long value, int low, int high) {
    return value < low ? low : value > high ? high : static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Legal moves
// ---------------------------------------------------------------------------

namespace {

// Whether a generated move keeps the mover's king out of check: played on
// the board, tested, and taken back exactly.
bool KeepsKingSafe(int side, int from, int to, int kind) {
    BoardSnapshot saved;
    saved.Save();
    SideToMove = side;
    PlayMove(from, to, kind);
    bool safe = !InCheck(side);
    saved.Restore();
    return safe;
}

// The promotion piece a letter asks for; a queen when there is no letter.
int PromotionKind(int side, char letter) {
    int piece = WQUEEN;
    switch (letter) {
        case 'r':
        case 'R':
            piece = WROOK;
            break;
        case 'b':
        case 'B':
            piece = WBISHOP;
            break;
        case 'n':
        case 'N':
            piece = WKNIGHT;
            break;
        default:
            break;
    }
    return side ? piece + 6 : piece;
}

}  // namespace

int LegalMoveKind(int side, int from, int to, char promotion) {
    // A king is never taken: a side that could take it is not the side to
    // move, whatever a GUI named.
    if (Board[to] == WKING || Board[to] == BKING) return kNotLegal;
    int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    int wanted = PromotionKind(side, promotion);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[0][i] != from || MoveStack.to[0][i] != to) continue;
        int kind = MoveStack.kind[0][i];
        bool promotes = (kind >= WKNIGHT && kind <= WQUEEN) || (kind >= BKNIGHT && kind <= BQUEEN);
        // A promotion letter belongs to a promotion, and to the piece asked.
        if (promotes ? kind != wanted : promotion != '\0') continue;
        return KeepsKingSafe(side, from, to, kind) ? kind : kNotLegal;
    }
    return kNotLegal;
}

bool ParseMove(const std::string& token, int& from, int& to, char& promotion) {
    if (token.size() < 4 || token.size() > 5) return false;
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(token[0]) || !rank(token[1]) || !file(token[2]) || !rank(token[3])) return false;
    // A pawn promotes to a queen, rook, bishop or knight, the letter in
    // either case.
    if (token.size() == 5 && std::string_view("qrbnQRBN").find(token[4]) == std::string_view::npos)
        return false;
    from = (token[0] - 'a') + 8 * (token[1] - '1');
    to = (token[2] - 'a') + 8 * (token[3] - '1');
    promotion = token.size() == 5 ? token[4] : '\0';
    return true;
}

namespace {

// The castling rights an entered move gives up by leaving a home square,
// whatever piece moves. (A rook captured on its corner loses its right in
// PlayMove.)
void ClearRightsOfEnteredMove(int from) {
    struct Home {
        int square, maskKeep;
        int* right;
    };
    const Home homes[6] = {{E1, 12, &WCanCastle},       {H1, 14, &WCastleKingside},
                           {A1, 13, &WCastleQueenside}, {E8, 3, &BCanCastle},
                           {H8, 11, &BCastleKingside},  {A8, 7, &BCastleQueenside}};
    for (const Home& home : homes) {
        if (from == home.square) {
            *home.right = 0;
            CastleFlags &= home.maskKeep;
        }
    }
}

// Whether any word has been read from the input yet.
bool AnyTokenRead;

// Whether the position just entered in HashHistory at `entry` has occurred
// twice before with the same side to move.
bool ThirdRepetition(int entry) {
    int count = 1;
    for (int k = entry - 2; k >= 3; k -= 2) {
        if (HashHistory[0][k] == HashHistory[0][entry] &&
            HashHistory[1][k] == HashHistory[1][entry])
            count++;
    }
    return count > 2;
}

}  // namespace

void PlayEnteredMove(int side, int from, int to, int kind) {
    int piece = Board[from];
    if (piece != WPAWN && piece != BPAWN && Board[to] == EMPTY)
        FiftyMoveCount++;
    else
        FiftyMoveCount = 0;
    ClearRightsOfEnteredMove(from);
    int savedSide = SideToMove;
    SideToMove = side;
    PlayMove(from, to, kind);
    SideToMove = savedSide;
}

void RecordGameMove(int side, int from, int to) {
    PositionHash(1 - side, CastleFlags, HashHistory[0][GameLength + 1],
                 HashHistory[1][GameLength + 1]);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameRecord.captured[GameLength] = LastMoveVictim;
    GameLength++;
    NoteGameMove(from, to);
}

bool HasLegalMove(int side) {
    int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    for (int i = 0; i < count; i++) {
        if (KeepsKingSafe(side, MoveStack.from[0][i], MoveStack.to[0][i], MoveStack.kind[0][i]))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The opponent's turn
// ---------------------------------------------------------------------------

int GetInput() {
    ForceMode = 0;
    int result = kInputMove;
    for (;;) {
        // 1. Read tokens until one is a move or a command ends the turn.
        std::string token;
        int code;
        do {
            if (!XboardMode) std::printf("Enter Move: ");
            if (!ReadToken(token)) token = "quit";  // the end of input ends the program
            if (!XboardMode) std::printf("%s\n", token.c_str());
            // "uci" as the very first word switches to that protocol for good.
            if (token == "uci" && !AnyTokenRead) {
                RunUci();
                return kCommandQuit;
            }
            AnyTokenRead = true;
            code = DoCommand(token);
        } while (code == kCommandNext);
        if (code != kCommandMove) return code;

        // 2. Only a legal move of the side whose turn it is is played.
        const int mover = SideToMove;
        int from, to;
        char promotion;
        int kind = kNotLegal;
        if (GameLength >= kMaxGameMoves) {
            std::printf("Error (game too long): %s\n", token.c_str());
            continue;
        }
        if (ParseMove(token, from, to, promotion)) kind = LegalMoveKind(mover, from, to, promotion);
        if (kind == kNotLegal) {
            std::printf("Illegal move: %s\n", token.c_str());
            std::fflush(stdout);
            continue;
        }
        LastMoveFrom = from;
        LastMoveTo = to;

        // 3. The fifty-move count, the castling rights, then the move with
        // its castling rook, en passant pawn or promoted piece.
        PlayEnteredMove(mover, from, to, kind);

        // 4. Force-mode moves go straight into the game record, and the turn
        // passes to the other side; the engine does not reply to them.
        if (ForceMode) {
            RecordGameMove(mover, from, to);
            SideToMove = 1 - mover;
            continue;
        }
        break;
    }

    // 5. The fifty-move rule, the new position's keys, and the repetition
    // test.
    result = FiftyMoveCount >= 100 ? kInputFiftyMoves : kInputMove;
    int entry = GameLength + 1;
    PositionHash(1 - SideToMove, CastleFlags, HashHistory[0][entry], HashHistory[1][entry]);
    if (GameLength > 6 && ThirdRepetition(entry)) result = kInputRepetition;
    return result;
}

// ---------------------------------------------------------------------------
// The command table
// ---------------------------------------------------------------------------

namespace {

long long NumberOr(long long fallback) {
    long long value;
    return ReadNumber(value) ? value : fallback;
}

// "new": a new game with the opponent to move first.
void StartNewGameCommand() {
    StartNewGame();
    WaitForInput = 1;
}

// "sd", "Depth", "DEPTH" and "sfd": the depth setting, with the console
// chatter of the command.
void DepthCommand(const std::string& word, bool fixed) {
    if (!XboardMode) {
        std::printf("setting MAXDEPTH\n");
        std::printf("scanstring %s\n", word.c_str());
        MAXDEPTH = ClampToInt(NumberOr(MAXDEPTH), 1, kMaxSearchDepth);
        if (fixed) FixedDepth = MAXDEPTH;
        std::printf("MAXDEPTH %d\n", MAXDEPTH);
    } else {
        if (fixed) FixedDepth = MAXDEPTH;
        NumberOr(0);
    }
    LastMoveFrom = 0;
    LastMoveTo = 0;
}

void SetBoardCommand() {
    std::string line = ReadRestOfLine();
    size_t start = line.find_first_not_of(" \t");
    std::string text = start == std::string::npos ? "" : line.substr(start);
    FenCounters counters;
    std::string reason = LoadFenChecked(text.c_str(), counters);
    if (!reason.empty()) {
        std::printf("Error (illegal position): %s\n", reason.c_str());
        std::fflush(stdout);
        return;
    }
    RebuildPieceLists();
    // The game record starts again with the new position, so that no move
    // of the old game can grant an en passant capture or a repetition; the
    // text's own en passant square and half-move clock carry on.
    StartGameFromFen(counters);
}

void LoadPositionFileCommand() {
    std::string name;
    if (!ReadToken(name)) return;
    std::FILE* file = OpenPositionFile(name.c_str());
    if (!file) {
        std::fflush(stdout);
        return;
    }
    bool loaded = LoadPositionFile(file);
    std::fclose(file);
    if (!loaded) return;
    // The loaded position starts the game record afresh, as "setboard" does.
    GameLength = 0;
    FiftyMoveCount = 0;
    MarkGameStart();
    PrintBoard();
}

void DumpHashHistory() {
    std::printf("Move Upper & lower Hash Code arrays\n");
    for (int k = 1; k <= GameLength; k++) {
        std::uint64_t upper = HashHistory[0][k], lower = HashHistory[1][k];
        std::printf("%lld  %lld  %lld  %lld\n", static_cast<long long>(upper),
                    static_cast<long long>(upper & 0xFFFFFFFFu), static_cast<long long>(lower),
                    static_cast<long long>(lower & 0xFFFFFFFFu));
    }
}

void DumpPrimaryVariation() {
    std::printf("Primary Variation\n");
    for (int k = 0; k <= PVLastPly[0] && k < kPVColumns; k++)
        std::printf("%s;",
                    MoveText(PrimaryVariation.from[0][k], PrimaryVariation.to[0][k]).c_str());
    std::printf("\n");
}

void DumpPieceList(const char* title, const int* list) {
    std::printf("%s", title);
    for (int slot = 0; slot < kPieceSlots; slot++) std::printf("%2d ", list[slot]);
    std::printf("\n");
}

// The evaluation of the current position, with the quiescence search.
void EvalCommand() {
    RefreshPieceCount();
    int material = MaterialCount(SideToMove);
    int posteval = PostEval(SideToMove, CastleFlags, -kMateScore, kMateScore);
    SpaceEval(CastleFlags);
    int space = SideToMove == kWhite ? WhiteSpaceValue - BlackSpaceValue
                                     : BlackSpaceValue - WhiteSpaceValue;
    int quiesce = Quiesce(SideToMove, 0, 8, -kMateScore, kMateScore, CastleFlags);
    std::printf("Material: %d   Space: %d   Posteval: %d  eval: %d Quiesce: %d\n", material, space,
                posteval, material + space + posteval, quiesce);
}

void PerftCommand() {
    int depth = ClampToInt(NumberOr(1), 1, 12);
    PrintPerftDivide(depth, stdout);
}

// Commands that are accepted and have nothing to do here.
constexpr const char* kIgnoredCommands[] = {
    "ClearGameInfo", "InitGameInfo", "beep",   "bogus",    "draw",  "easy",   "hard", "hint",
    "ponder",        "random",       "xboard", "computer", "pause", "resume", "?",    "."};

// Ignored commands of a GUI that carry one argument.
constexpr const char* kIgnoredWithArgument[] = {"accepted", "rejected", "ics", "cores",
                                                "memory",   "variant",  "nps"};

// Ignored commands whose arguments run to the end of the line.
constexpr const char* kIgnoredWithLine[] = {"option", "egtpath"};

// What the engine tells an xboard-speaking GUI it can do, in answer to
// "protover".
constexpr const char* kFeatures =
    "feature myname=\"Velmorant " VELMORANT_VERSION
    "\" setboard=1 ping=1 usermove=0 san=0 time=1 draw=0 "
    "sigint=0 sigterm=0 analyze=0 colors=1 reuse=1 playother=0 variants=\"normal\" done=1\n";

}  // namespace

int DoCommand(const std::string& token) {
    for (const char* ignored : kIgnoredCommands)
        if (token == ignored) return kCommandNext;
    for (const char* ignored : kIgnoredWithArgument) {
        if (token == ignored) {
            std::string argument;
            ReadToken(argument);
            return kCommandNext;
        }
    }
    for (const char* ignored : kIgnoredWithLine) {
        if (token == ignored) {
            ReadRestOfLine();
            return kCommandNext;
        }
    }

    if (token == "protover") {
        NumberOr(0);
        std::printf("%s", kFeatures);
        std::fflush(stdout);
        return kCommandNext;
    }
    if (token == "ping") {
        std::printf("pong %lld\n", NumberOr(0));
        std::fflush(stdout);
        return kCommandNext;
    }
    if (token == "undo" || token == "remove") {
        TakeBackMoves(token == "undo" ? 1 : 2);
        return kCommandNext;
    }
    if (token == "result") {
        // The GUI has ended the game: nothing more is searched until the
        // next game begins.
        ReadRestOfLine();
        GameInProgress = 0;
        return kCommandEndsTurn;
    }

    if (token == "abort") {
        // As "new", and the depth limit back to its default.
        StartNewGameCommand();
        MAXDEPTH = kDefaultMaxDepth;
        return kCommandEndsTurn;
    }
    if (token == "analyze") {
        AnalyzeMode = 1;
        PostMode = 1;
        return kCommandNext;
    }
    if (token == "bench") {
        Benchmark1();
        return kCommandNext;
    }
    if (token == "bk") {
        if (!AnalyzeMode) BookEnabled = 1 - BookEnabled;
        return kCommandNext;
    }
    if (token == "black") {
        SideToMove = kBlack;
        return kCommandNext;
    }
    if (token == "dumphca") {
        DumpHashHistory();
        return kCommandNext;
    }
    if (token == "dumppv") {
        DumpPrimaryVariation();
        return kCommandNext;
    }
    if (token == "dumppsv") {
        DumpPieceSquare();
        return kCommandNext;
    }
    if (token == "dumpwpl") {
        DumpPieceList("White Piece List contents\n", WPieceList);
        return kCommandNext;
    }
    if (token == "dumpbpl") {
        DumpPieceList("Black Piece List contents\n", BPieceList);
        return kCommandNext;
    }
    if (token == "eval") {
        EvalCommand();
        return kCommandNext;
    }
    if (token == "exit") {
        if (AnalyzeMode == 1) AnalyzeMode = PostMode = 0;
        return kCommandNext;
    }
    if (token == "force") {
        ForceMode = 1;
        return kCommandNext;
    }
    if (token == "fullrand") {
        FullRand = 1;
        return kCommandNext;
    }
    if (token == "go") {
        // The record holds every game the fifty-move rule allows; only moves
        // forced past that rule can fill it.
        if (GameLength >= kMaxGameMoves) {
            std::printf("Error (game too long): go\n");
            std::fflush(stdout);
            return kCommandNext;
        }
        // The engine plays the side on move. Whatever colour was named, a
        // side whose king stands in check is that side: the engine never
        // moves with the opponent in check.
        if (InCheck(1 - SideToMove)) SideToMove = 1 - SideToMove;
        ForceMode = 0;
        WaitForInput = 0;
        return kCommandEndsTurn;
    }
    if (token == "level") {
        // Moves per control, the base time (minutes, or minutes:seconds as
        // GUIs send it; not kept) and the increment.
        long long moves, base, seconds, increment;
        if (ReadNumber(moves) && moves >= 0) MovesPerControl = ClampToInt(moves, 0, 100000);
        if (ReadNumber(base)) {
            if (PeekChar() == ':') {
                GetChar();
                ReadNumber(seconds);
            }
            // The increment comes in seconds, possibly with a fraction; the
            // clocks run in centiseconds.
            if (ReadNumber(increment)) {
                long long hundredths = 0;
                if (PeekChar() == '.') {
                    GetChar();
                    for (int place = 10; PeekChar() >= '0' && PeekChar() <= '9'; place /= 10)
                        hundredths += (GetChar() - '0') * place;
                }
                if (increment < 0) hundredths = -hundredths;
                TimeIncrement =
                    ClampToInt(ClampToInt(increment, -kMaxClock, kMaxClock) * 100LL + hundredths, 0,
                               kMaxClock);
            }
        }
        return kCommandNext;
    }
    if (token == "lpf") {
        LoadPositionFileCommand();
        return kCommandNext;
    }
    if (token == "name") {
        std::string discarded;
        ReadToken(discarded);
        return kCommandNext;
    }
    if (token == "new") {
        bool analysing = AnalyzeMode == 1;
        StartNewGameCommand();
        if (analysing) {
            PostMode = 1;
            AnalyzeMode = 1;
            return kCommandNext;
        }
        return kCommandEndsTurn;
    }
    if (token == "noise" || token == "otim") {
        NumberOr(0);
        return kCommandNext;
    }
    if (token == "nopost") {
        PostMode = 0;
        return kCommandNext;
    }
    if (token == "perft") {
        PerftCommand();
        return kCommandNext;
    }
    if (token == "post") {
        PostMode = 1;
        return kCommandNext;
    }
    if (token == "quit") {
        PlayAgain = 0;
        return kCommandQuit;
    }
    if (token == "rating") {
        long long engine, opponent;
        if (ReadNumber(engine)) EngineRating = ClampToInt(engine, INT_MIN, INT_MAX);
        if (ReadNumber(opponent)) OpponentRating = ClampToInt(opponent, INT_MIN, INT_MAX);
        return kCommandNext;
    }
    if (token == "reorder") {
        RebuildPieceLists();
        return kCommandNext;
    }
    if (token == "setboard") {
        SetBoardCommand();
        return kCommandNext;
    }
    if (token == "Depth" || token == "DEPTH" || token == "sd") {
        DepthCommand(token, false);
        return kCommandNext;
    }
    if (token == "sfd") {
        DepthCommand(token, true);
        return kCommandNext;
    }
    if (token == "st") {
        long long seconds;
        if (ReadNumber(seconds)) {
            SearchTime = ClampToInt(seconds, 0, kMaxSearchTime);
            TimePerMove = 90 * SearchTime;
            TimeCheckInterval = 15000 * SearchTime;
            TimeLeft = 6000 * SearchTime;
        }
        return kCommandNext;
    }
    if (token == "time") {
        long long centiseconds;
        if (ReadNumber(centiseconds)) {
            TimeLeft = ClampToInt(centiseconds, -kMaxClock, kMaxClock);
            // The budget follows the clock the GUI reports. Otherwise a "go"
            // before any move is made searches on the budget of the default
            // game and can spend more than a short clock holds.
            AllocateTime();
        }
        return kCommandNext;
    }
    if (token == "traceflag") {
        TraceFlag = 1 - TraceFlag;
        return kCommandNext;
    }
    if (token == "white") {
        SideToMove = kWhite;
        return kCommandNext;
    }

    // Anything else is a move when it starts with a file letter and a rank
    // digit; otherwise it is ignored, and a GUI is told so.
    if (token.size() >= 2 && token[0] >= 'a' && token[0] <= 'h' && token[1] >= '0' &&
        token[1] <= '8')
        return kCommandMove;
    if (XboardMode) {
        std::printf("Error (unknown command): %s\n", token.c_str());
        std::fflush(stdout);
    }
    return kCommandNext;
}

}  // namespace velmorant
