// Program entry, switches, the game cycle and its turn loop, time allocation
// and the end-of-game adjudication.
//
// Floor: driver, the top. It owns the program entry, the protocols and all
// the engine says, the game loop, the commands, benchmarks and test suites;
// it may use every floor below.
#pragma once

namespace velmorant {

// Runs the engine as the program does; returns the exit status.
int EngineMain(int argc, char* argv[]);

// Fills the hash codes and reads the book from the first place that has one
// (see BookCandidatePaths). Without a book the program stops with status 1.
void LoadBook();

// A game cycle's start, before its switches are read: a new game in the
// protocol the run speaks, the opponent to move, the default depth limit and
// game time, and no time per move or moves per control.
void StartGameCycle();

// The xboard mode, for the rest of the run: chosen by the switch, or by a
// GUI that sends "xboard" as its first word. No greeting, prompts, echo or
// boards, and the interrupt signal, which xboard may send to a thinking
// engine, ignored.
void EnterXboardMode();

// The clocks of a game cycle, from the switches: the first move's budget,
// the clock-check interval and the time left.
void SetUpClocks();

// One turn of the game loop: the opponent's input or the engine's move, then
// the bookkeeping and adjudication that follow every move.
void PlayTurn();

// The budget of the engine's next move after a move has been recorded, from
// GameLength, TimeLeft, MovesPerControl, SearchTime and TimeIncrement, and
// the clock-check interval that goes with it.
void AllocateTime();

// What a GUI's clock charges the engine beyond the time the engine measures
// for its moves: the passage of the lines through the pipes and the GUI, and
// on a loaded machine the waits for a processor. The clock reports ("time")
// and the moves sent between them give one reading a move; AllocateTime keeps
// that much back for every move it plans for. The clock readings are
// GetCentiseconds values, passed in so that they can be chosen.
void NoteClockReport(long long centiseconds, long long now);
// An xboard "time" report: sets TimeLeft (within the clock's range) and notes it.
void TakeClockReport(long long centiseconds);
void NoteMoveSent(long long now);
// The GUI's clock for the engine starts only now, after the last report:
// the opponent played the reply the engine was pondering on.
void NoteClockRunning(long long now);
// The running estimate in centiseconds a move; 0 until a reading is taken.
int ClockOverhead();
// A new game starts with no reading.
void ForgetClockOverhead();

// The engine's turn: searches, plays and announces its move, and books the
// time it took against its clock. Returns the game score.
int EngineTurn();

// A fixed time per move from "st": whole seconds as the command always took
// them (SearchTime), or, given with a fraction or by a GUI of xboard version
// 2, in hundredths (MoveTimeHundredths), which the engine's turn turns into
// the budget.
void SetMoveTime(int seconds, int hundredths);

// Whether a side (from the census counters) cannot mate: no pawn, rook or
// queen, and either one bishop and no knight or no bishop and at most two
// knights.
bool WhiteMaterialInsufficient();
bool BlackMaterialInsufficient();

// Reads a switch value as a decimal number: blanks, sign, digits; 0 without
// digits. Saturates instead of overflowing.
long long SwitchNumber(const char* text);

}  // namespace velmorant
