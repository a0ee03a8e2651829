// What bounds a search: its depth, the clock and the move's budget, and the
// switches of the book it consults first. The driver sets them from the
// command line, the GUI's clock and the game; the search reads them, counts
// the clock down and marks when the budget is spent.
#pragma once

namespace velmorant {

// Bounds on what outside input may set, so that no product of the clock
// arithmetic overflows.
constexpr int kMaxSearchTime = 100000;  // seconds per move ("st", "-st")
constexpr int kMaxGameTime = 1000000;   // seconds per game ("-tc")
constexpr int kMaxClock = 100000000;    // centiseconds on a clock ("time")

// Search depth and time.
constexpr int kDefaultMaxDepth = 26;  // MAXDEPTH of a new game cycle
extern int MAXDEPTH;                  // deepest iteration the search may start (plies)
extern int FixedDepth;                // 0 = timed searches, else search to this depth
extern int SearchTime;                // fixed seconds per move, 0 = none
extern int GameTime;                  // seconds for the whole game
extern int TimePerMove;               // budget of the current move (cs)
extern int TimeLeft;                  // time left on the engine's clock (cs)
extern long long StartTime;           // clock reading at the start of the move (cs)
extern int MoveTime;                  // time the engine's last move took (cs)
extern int TimeCheckInterval;         // nodes between two clock reads
extern int TimeCheckNodes;            // nodes since the last clock read
extern int TimeUp;                    // the move's budget is spent
extern int ElapsedTime;               // cs since StartTime at the last clock read
extern int MovesPerControl;           // moves per time control, 0 = not set
extern int TimeIncrement;             // added to each move's share of the clock

// The book, and the game the engine's move may end.
extern int BookEnabled;     // consult the opening book
extern int FullRand;        // never use the book
extern int GameInProgress;  // the game goes on; a move that ends it clears this

// The limits of a new game cycle before its switches are read: the default
// depth limit, timed searches of the default 300-second game, and no time per
// move, moves per control or increment.
void ResetSearchLimits();

// Whether the clock sets this search's budget: no fixed depth, and a budget
// below a clock's largest (the endless, pondering and analysing searches get
// at least that).
bool SearchOnTheClock();

// The centisecond clock: a monotonic millisecond counter divided by 10, in
// 64 bits, so that it never wraps; only differences of readings are used.
long long GetCentiseconds();

// What the millisecond counter under GetCentiseconds reads when the program
// starts: 0, unless the tests move it (to put a wrap of a 32-bit counter
// inside a search).
extern long long ClockOriginMs;

}  // namespace velmorant
