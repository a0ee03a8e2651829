#include <gtest/gtest.h>

#include "board/board.h"
#include "driver/game.h"
#include "driver/settings.h"

namespace velmorant {
namespace {

struct Budget {
    int gameLength, timeLeft, movesPerControl, searchTime, increment;
    int expected;
};

TEST(AllocateTime, SharesTheClockOverTheMovesToComeWithinWhatIsOnIt) {
    const Budget cases[] = {
        // After the opponent's first move with the default 300 s game.
        {1, 30000, 0, 0, 0, 450},
        // Divisor 60 - m for the first 58 half-moves: 31 after the 58th,
        // then 30 from the 59th on.
        {58, 31000, 0, 0, 0, 900},
        {59, 30000, 0, 0, 0, 900},
        {100, 3000, 0, 0, 0, 90},
        // A move count of 40: divisor 40 - (m mod 40) + 1.
        {76, 3000, 40, 0, 0, 900},    // 38 full moves played: divisor 3
        {80, 41000, 40, 0, 0, 900},   // a new control: divisor 41
        {0, 41000, 40, 0, 100, 990},  // the increment joins the share
        // A fixed time per move shows as 90 x seconds without a move count.
        {10, 30000, 0, 5, 0, 450},
        {70, 30000, 0, 5, 0, 450},
        // More than 60 moves per control is treated as no count.
        {1, 30000, 61, 0, 0, 450},
        // Never more than the clock holds, less a tenth and 5 cs, however
        // large the increment; an empty or overdrawn clock leaves nothing.
        {0, 200, 0, 0, 1000, 175},
        {0, 500, 40, 0, 3000, 445},
        {120, 30, 0, 0, 500, 22},
        {1, 5, 0, 0, 200, 0},
        {1, -600, 0, 0, 0, 0},
    };
    for (const Budget& b : cases) {
        GameLength = b.gameLength;
        TimeLeft = b.timeLeft;
        MovesPerControl = b.movesPerControl;
        SearchTime = b.searchTime;
        TimeIncrement = b.increment;
        AllocateTime();
        EXPECT_EQ(TimePerMove, b.expected) << "half-moves " << b.gameLength;
    }
    GameLength = 0;
    MovesPerControl = SearchTime = TimeIncrement = 0;
}

// The GUI's clock charges more than the engine measures; the difference is
// kept back for the moves to come, so that a long game on a busy machine is
// not lost on time.
TEST(ClockOverhead, LearnsWhatTheGuiChargesAndKeepsItBackForTheMovesToCome) {
    ForgetClockOverhead();
    GameLength = 80;
    MovesPerControl = SearchTime = TimeIncrement = 0;
    TimeLeft = 1000;
    AllocateTime();
    EXPECT_EQ(TimePerMove, 29);  // 1000 / 30 x 9 / 10, nothing kept back

    // Two moves of 20 cs by the engine's clock, 30 cs by the GUI's.
    NoteClockReport(1000, 0);
    NoteMoveSent(20);
    NoteClockReport(970, 500);
    EXPECT_EQ(ClockOverhead(), 5);  // half-way to the first reading of 10
    NoteMoveSent(520);
    NoteClockReport(940, 900);
    EXPECT_EQ(ClockOverhead(), 8);
    TimeLeft = 1000;
    AllocateTime();
    EXPECT_EQ(TimePerMove, 15);  // (1000 - 60 x 8) / 30 x 9 / 10
    TimeLeft = 300;
    AllocateTime();
    EXPECT_EQ(TimePerMove, 0);  // the overheads alone use up the clock

    // No reading: two moves between reports, a clock set anew, a jump no
    // overhead explains.
    NoteMoveSent(950);
    NoteMoveSent(960);
    NoteClockReport(900, 1000);
    NoteMoveSent(1010);
    NoteClockReport(2000, 1100);
    NoteMoveSent(1110);
    NoteClockReport(1500, 1200);
    EXPECT_EQ(ClockOverhead(), 8);

    // A move charged just what the engine measured, with the increment
    // added: the estimate falls, more slowly than it rose.
    TimeIncrement = 100;
    NoteMoveSent(1260);
    NoteClockReport(1540, 1300);
    EXPECT_EQ(ClockOverhead(), 6);

    // Pondering: the GUI's clock ran only from the expected reply on.
    ForgetClockOverhead();
    NoteClockReport(1000, 0);
    NoteClockRunning(300);
    NoteMoveSent(310);
    NoteClockReport(1085, 400);  // 15 cs charged, the increment added
    EXPECT_EQ(ClockOverhead(), 3);

    ForgetClockOverhead();
    EXPECT_EQ(ClockOverhead(), 0);
    GameLength = 0;
    TimeIncrement = 0;
}

TEST(InsufficientMaterial, KnightsAloneCannotMateButBishopAndKnightCan) {
    struct Case {
        int pawns, knights, bishops, rooks, queens;
        bool insufficient;
    } cases[] = {
        {0, 0, 0, 0, 0, true},  {0, 2, 0, 0, 0, true},  {0, 0, 1, 0, 0, true},
        {0, 1, 1, 0, 0, false}, {0, 0, 2, 0, 0, false}, {0, 3, 0, 0, 0, false},
        {1, 0, 0, 0, 0, false}, {0, 0, 0, 1, 0, false}, {0, 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        WPawns = c.pawns, WKnights = c.knights, WBishops = c.bishops;
        WRooks = c.rooks, WQueens = c.queens;
        BPawns = c.pawns, BKnights = c.knights, BBishops = c.bishops;
        BRooks = c.rooks, BQueens = c.queens;
        EXPECT_EQ(WhiteMaterialInsufficient(), c.insufficient);
        EXPECT_EQ(BlackMaterialInsufficient(), c.insufficient);
    }
}

TEST(SwitchNumber, ReadsLeadingDigitsAndSaturates) {
    EXPECT_EQ(SwitchNumber("600"), 600);
    EXPECT_EQ(SwitchNumber("  -7x"), -7);
    EXPECT_EQ(SwitchNumber("+12"), 12);
    EXPECT_EQ(SwitchNumber("abc"), 0);
    EXPECT_EQ(SwitchNumber(""), 0);
    EXPECT_GT(SwitchNumber("99999999999999999999999999"), 1000000000000LL);
}

}  // namespace
}  // namespace velmorant
