#include "driver/xboard.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/announce.h"
#include "driver/game.h"
#include "driver/history.h"
#include "driver/input.h"
#include "driver/move_entry.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "driver/strong_core.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace velmorant {

namespace {

// ---------------------------------------------------------------------------
// State of the search xboard is waiting on
// ---------------------------------------------------------------------------

// What the running search is for.
enum class SearchKind {
    kNone,      // no search runs for xboard
    kMove,      // the engine's move, on its own clock
    kAnalysis,  // analysis: nothing is played
    kPonder,    // the opponent's time, after the reply the engine expects
};

constexpr int kNoBudget = INT_MAX / 2;  // a budget no search reaches
constexpr int kCheckNodes = kXboardCheckNodes;

SearchKind Running = SearchKind::kNone;  // the search under way, set by who starts it
bool StopNow;                            // the search must end at its next clock check
bool PonderMissed;                       // the opponent did not make the expected reply
int PonderFrom, PonderTo, PonderKind;    // the expected reply being pondered
long long PonderHitAt = -1;              // clock when the expected reply came; -1 before
int SavedSearchTime, SavedMoveTime;      // "st" settings, kept off the ponder search
// What the "." status line tells: the root move being searched, its number
// in the iteration, the iteration's depth, and how many legal root moves the
// last finished iteration had (the pseudo-legal count before the first).
struct RootProgress {
    int depth, number, legalMoves, from, to, kind;
} Progress;

// Whether a line was kept for after the search in the current look at the
// input: what comes after it must wait its turn.
bool KeptLine;

// The GUI took the engine's move from it while it thought: the search is
// stopped, and its move is neither sent nor kept on the board.
bool MoveWithdrawn;

// The position analysis last searched, whether it has searched one yet, and
// whether that search ran to its end: no need to search it again.
std::uint64_t AnalysedKeys[2];
bool AnalysisRan;
bool AnalysisFinished;

std::string FirstWord(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

// The commands after which the move the engine is thinking about has no
// place: the GUI has taken both sides (force, as its Edit Game does), ended
// the game, started another, set up or edited a position, taken moves back,
// or is leaving.
bool TakesTheMoveAway(const std::string& word) {
    static constexpr const char* kWords[] = {"force", "result", "new",    "setboard",
                                             "edit",  "undo",   "remove", "quit"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

// What a search and the move it plays change in the game, saved before the
// search to be put back when nothing is to be played.
struct GameBeforeSearch {
    BoardSnapshot position;
    int lastFrom, lastTo, lastVictim, fiftyMoves, inProgress;

    void Save() {
        position.Save();
        lastFrom = LastMoveFrom;
        lastTo = LastMoveTo;
        lastVictim = LastMoveVictim;
        fiftyMoves = FiftyMoveCount;
        inProgress = GameInProgress;
    }
    void Restore() const {
        position.Restore();
        LastMoveFrom = lastFrom;
        LastMoveTo = lastTo;
        LastMoveVictim = lastVictim;
        FiftyMoveCount = fiftyMoves;
        GameInProgress = inProgress;
    }
};

// How long the last analysis searched, in centiseconds, once it has ended.
int AnalysisTime;

void CurrentKeys(std::uint64_t keys[2]) {
    PositionHash(SideToMove, CastleMaskFromRights(), keys[0], keys[1]);
}

// Whether the position on the board is the one analysis last searched.
bool AnalysedHere() {
    std::uint64_t keys[2];
    CurrentKeys(keys);
    return AnalysisRan && !PositionRefused && keys[0] == AnalysedKeys[0] &&
           keys[1] == AnalysedKeys[1];
}

// The "." answer: centiseconds, nodes, plies, root moves left and in all,
// and the move being searched. Once the analysis has ended (its depth
// reached, or a mate found) the answer is its final figures, with no move
// left: a GUI that gets no answer stops asking for the rest of the session.
// A position not searched yet (set up, moved to or taken back to since) has
// no figures: nothing searched, every move left. While a search runs (any
// search, the engine's own move included) the board and the move stack are
// the search's: only its figures are read.
void PrintStatus(bool searching) {
    if (!searching && !AnalysedHere()) {
        const int moves = PositionRefused ? 0 : LegalMoveCount(SideToMove);
        std::printf("stat01: 0 0 0 %d %d\n", moves, moves);
        std::fflush(stdout);
        return;
    }
    const int total = Progress.legalMoves > 0 ? Progress.legalMoves : RootMoveCount;
    const int left = searching && total > Progress.number ? total - Progress.number : 0;
    std::printf("stat01: %lld %lld %d %d %d",
                searching ? GetCentiseconds() - StartTime : static_cast<long long>(AnalysisTime),
                NodesSearched + LeafNodes, Progress.depth, left, total);
    if (searching && Progress.number > 0)
        std::printf(" %s", MoveWithPromotion(Progress.from, Progress.to, Progress.kind).c_str());
    std::printf("\n");
    std::fflush(stdout);
}

// Whether a line of input enters the reply being pondered.
bool LineIsPonderMove(const std::string& line) {
    std::istringstream in(line);
    std::string word, extra;
    in >> word;
    if (word == "usermove") in >> word;
    if (in >> extra) return false;
    int from, to;
    char promotion;
    if (!ParseMove(word, from, to, promotion) || from != PonderFrom || to != PonderTo) return false;
    // A promotion must name the piece the search assumed (a queen unnamed).
    const char wanted = PromotionLetter(PonderKind);
    return wanted == '\0' ? promotion == '\0'
                          : (promotion == '\0' ? wanted == 'q' : (promotion | 32) == wanted);
}

// The opponent made the expected reply: the search goes on as the engine's
// move, with the budget the move would have had, its start kept where the
// pondering began.
void PonderHit() {
    Running = SearchKind::kMove;
    PonderHitAt = GetCentiseconds();
    if (SavedSearchTime) {
        TimePerMove = SavedSearchTime * 95;
        TimeCheckInterval = SavedSearchTime * 15000;
    } else if (SavedMoveTime) {
        TimePerMove = SavedMoveTime * 95 / 100;
        if (TimePerMove < 1) TimePerMove = 1;
        TimeCheckInterval = 150 * TimePerMove;
    } else {
        AllocateTime();
    }
    if (TimeCheckInterval > kCheckNodes || TimeCheckInterval < 1) TimeCheckInterval = kCheckNodes;
}

// Decides what to do with one line that arrived during a search: true takes
// it (it is done with), false keeps it for after the search.
bool TakeLine(const std::string& line) {
    const std::string word = FirstWord(line);
    if (word.empty()) return true;
    // "." is answered at once, unless a line before it waits: then it is
    // answered in its turn, about the position that line leaves.
    if (word == ".") {
        if (KeptLine) return false;
        PrintStatus(true);
        return true;
    }
    // Analysing or pondering, with no line kept before it, everything sent
    // before a "ping" is done: it is answered at once, the search going on.
    if (word == "ping" && !KeptLine &&
        (Running == SearchKind::kAnalysis || Running == SearchKind::kPonder)) {
        std::istringstream in(line);
        std::string command;
        long long number = 0;
        in >> command >> number;
        std::printf("pong %lld\n", number);
        std::fflush(stdout);
        return true;
    }
    switch (Running) {
        case SearchKind::kNone:  // a search of the engine's own: its move
        case SearchKind::kMove:
            // "?": move now with the best move so far.
            if (word == "?") {
                StopNow = true;
                return true;
            }
            // A command that leaves the move no place stops the search at
            // once, and no move goes out. The command, like every other,
            // is read after the search, in its turn.
            if (TakesTheMoveAway(word) && !MoveWithdrawn) {
                MoveWithdrawn = true;
                StopNow = true;
            }
            return false;
        case SearchKind::kAnalysis:
            // "?" has nothing to hurry; everything else changes or ends what
            // is analysed.
            if (word == "?") return true;
            StopNow = true;
            return false;
        case SearchKind::kPonder:
            if (PonderMissed) return false;
            if (word == "time" || word == "otim") {
                // The clocks come before the move; only ours counts.
                std::istringstream in(line);
                std::string command;
                long long centiseconds;
                if (word == "time" && in >> command >> centiseconds) TakeClockReport(centiseconds);
                return true;
            }
            if (word == "?" || word == "hard" || word == "post" || word == "nopost") {
                if (word == "post" || word == "nopost") PostMode = word == "post";
                return true;
            }
            if (word == "hint") {
                std::printf("Hint: %s\n",
                            MoveWithPromotion(PonderFrom, PonderTo, PonderKind).c_str());
                std::fflush(stdout);
                return true;
            }
            if (LineIsPonderMove(line)) {
                PonderHit();
                return true;
            }
            PonderMissed = true;
            StopNow = true;
            return false;
    }
    return false;
}

// Reads what waits on the input, as TakeLine decides.
void ReadWaitingInput() {
    KeptLine = false;
    TakeWaitingLines([](const std::string& line) {
        const bool taken = TakeLine(line);
        if (!taken) KeptLine = true;
        return taken;
    });
    if (InputClosed() && (Running == SearchKind::kAnalysis || Running == SearchKind::kPonder)) {
        if (Running == SearchKind::kPonder) PonderMissed = true;
        StopNow = true;
    }
}

// Whether a command waits to be read; blank lines are dropped.
bool CommandWaiting() {
    bool waiting = false;
    TakeWaitingLines([&waiting](const std::string& line) {
        if (FirstWord(line).empty()) return !waiting;
        waiting = true;
        return false;
    });
    return waiting || InputClosed();
}

}  // namespace

// ---------------------------------------------------------------------------
// During a search
// ---------------------------------------------------------------------------

bool XboardSearchInterrupted() {
    if (!XboardVersion2()) return false;
    ReadWaitingInput();
    const bool stop = StopNow;
    if (Running == SearchKind::kNone || Running == SearchKind::kMove) StopNow = false;
    return stop;
}

void XboardNoteIteration(int) {
    // The moves the iteration numbered are the legal root moves.
    if (Progress.number > 0) Progress.legalMoves = Progress.number;
}

void XboardRootMove(const RootMoveReport& report) {
    // A new search starts again from its first iteration.
    if (report.number == 1 && (report.depth <= 2 || report.depth < Progress.depth))
        Progress.legalMoves = 0;
    Progress.depth = report.depth;
    Progress.number = report.number;
    Progress.from = report.from;
    Progress.to = report.to;
    Progress.kind = report.kind;
}

bool XboardMoveWanted() {
    if (Running == SearchKind::kAnalysis || MoveWithdrawn) return false;
    // A search on the opponent's time that ended by itself waits for the
    // reply before it may speak.
    while (Running == SearchKind::kPonder && !PonderMissed) {
        WaitForInputLine();
        ReadWaitingInput();
    }
    return !(Running == SearchKind::kPonder && PonderMissed);
}

bool XboardAnalysing() {
    return Running == SearchKind::kAnalysis;
}

bool XboardPondering() {
    return Running == SearchKind::kPonder && !PonderMissed;
}

void XboardMoveTime(int& seconds, int& hundredths) {
    const bool pondering = Running == SearchKind::kPonder;
    seconds = pondering ? SavedSearchTime : SearchTime;
    hundredths = pondering ? SavedMoveTime : MoveTimeHundredths;
}

long long EngineClockStart() {
    return PonderHitAt >= 0 ? PonderHitAt : StartTime;
}

// ---------------------------------------------------------------------------
// The engine's own move
// ---------------------------------------------------------------------------

bool OwnMoveTurn(int& score) {
    GameBeforeSearch before;
    before.Save();
    MoveWithdrawn = false;
    score = EngineTurn();
    if (!MoveWithdrawn) return true;

    // The GUI took the move away: the game is as it was, and the GUI's
    // command waits to be read.
    MoveWithdrawn = false;
    before.Restore();
    WaitForInput = 1;
    return false;
}

// ---------------------------------------------------------------------------
// Analysis
// ---------------------------------------------------------------------------

void AnalysisStatus() {
    if (XboardVersion2() && AnalyzeMode) PrintStatus(Running != SearchKind::kNone);
}

void Analyse() {
    // 1. Only with nothing to read, a position the GUI has too, a move to
    // look for, and a position not searched to the end already.
    if (!XboardVersion2() || !AnalyzeMode || PositionRefused || CommandWaiting()) return;
    std::uint64_t keys[2];
    CurrentKeys(keys);
    if (AnalysisFinished && keys[0] == AnalysedKeys[0] && keys[1] == AnalysedKeys[1]) return;
    if (!HasLegalMove(SideToMove)) return;

    // 2. Keep what the search and the move it would play change.
    GameBeforeSearch before;
    before.Save();
    const int book = BookEnabled;
    const int searchTime = SearchTime, moveTime = MoveTimeHundredths, perMove = TimePerMove;
    const int left = TimeLeft, interval = TimeCheckInterval;

    // 3. Search without a budget or the book, from fresh tables.
    ResetForNextMove();
    SearchTime = MoveTimeHundredths = 0;
    TimePerMove = TimeLeft = kNoBudget;
    TimeCheckInterval = kCheckNodes;
    BookEnabled = 0;
    Running = SearchKind::kAnalysis;
    StopNow = false;
    StartSearchClock();
    ChooseMove(SideToMove);
    AnalysisTime = static_cast<int>(GetCentiseconds() - StartTime);
    Running = SearchKind::kNone;
    AnalysisRan = true;
    AnalysisFinished = !StopNow;
    StopNow = false;
    AnalysedKeys[0] = keys[0];
    AnalysedKeys[1] = keys[1];

    // 4. Nothing was played.
    before.Restore();
    BookEnabled = book;
    SearchTime = searchTime;
    MoveTimeHundredths = moveTime;
    TimePerMove = perMove;
    TimeLeft = left;
    TimeCheckInterval = interval;
}

// ---------------------------------------------------------------------------
// Pondering
// ---------------------------------------------------------------------------

bool PonderTurn(int& score) {
    // 1. Pondering on, a game going on, nothing read yet, and a reply
    // expected that is legal here.
    if (!XboardVersion2() || !PonderMode || AnalyzeMode || !GameInProgress ||
        GameLength + 2 >= kMaxGameMoves || CommandWaiting())
        return false;
    int from, to, kind;
    if (!ExpectedMove(from, to, kind)) return false;
    const char letter = PromotionLetter(kind);
    const int mover = SideToMove;
    if (LegalMoveKind(mover, from, to, letter) != kind) return false;

    // 2. Play the reply as the opponent's move and hand the engine the turn.
    PlayEnteredMove(mover, from, to, kind);
    RecordGameMove(mover, from, to);
    SideToMove = 1 - mover;
    LastMoveFrom = from;
    LastMoveTo = to;
    // A reply that ends the game is not pondered: the game ends when it is
    // really played.
    if (FiftyMoveCount >= 100 || ThirdRepetition(GameLength) || !HasLegalMove(SideToMove)) {
        TakeBackMoves(1);
        return false;
    }
    WaitForInput = 0;
    AllocateTime();
    ResetForNextMove();
    if (WhiteMaterialInsufficient() && BlackMaterialInsufficient()) {
        TakeBackMoves(1);
        WaitForInput = 1;
        return false;
    }

    // 3. Search with no budget until the opponent's move says what follows.
    PonderFrom = from;
    PonderTo = to;
    PonderKind = kind;
    PonderMissed = false;
    PonderHitAt = -1;
    StopNow = false;
    SavedSearchTime = SearchTime;
    SavedMoveTime = MoveTimeHundredths;
    SearchTime = MoveTimeHundredths = 0;
    TimePerMove = kNoBudget;
    TimeCheckInterval = kCheckNodes;
    Running = SearchKind::kPonder;
    GameBeforeSearch before;
    before.Save();
    MoveWithdrawn = false;
    const int pondered = EngineTurn();
    const bool missed = Running == SearchKind::kPonder && PonderMissed;
    Running = SearchKind::kNone;
    StopNow = false;
    SearchTime = SavedSearchTime;
    MoveTimeHundredths = SavedMoveTime;
    PonderHitAt = -1;
    if (MoveWithdrawn) {
        // The expected reply came, and then a command that took the
        // engine's move away: the reply stays played, the move does not.
        MoveWithdrawn = false;
        before.Restore();
        WaitForInput = 1;
        return false;
    }
    if (!missed) {
        score = pondered;
        return true;
    }

    // 4. Another reply: take back the expected one (and the move the search
    // left on the board), and let the turn read what came. The score of
    // that search is of a game that did not happen: a mate found there must
    // not end the real one.
    TakeBackMoves(1);
    TimeLeft += MoveTime;
    GameInProgress = 1;
    WaitForInput = 1;
    return false;
}

}  // namespace velmorant
