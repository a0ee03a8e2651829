// Killer and history tables, their bonuses and the lazy move selection.
#include "search/ordering.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "move_list.h"

namespace velmorant::testing {
namespace {

// Fills the start of a row with moves and scores.
void FillRow(int ply, const std::vector<Entry>& entries) {
    for (size_t i = 0; i < entries.size(); i++) {
        MoveStack.kind[ply][i] = entries[i].kind;
        MoveStack.from[ply][i] = entries[i].from;
        MoveStack.to[ply][i] = entries[i].to;
        MoveStack.score[ply][i] = entries[i].score;
    }
}

TEST(PickNextMove, BringsTheBestRemainingEntryForwardEarliestOnTies) {
    FillRow(5,
            {Move("a2a3", 0, 10), Move("b2b3", 0, 40), Move("c7c8", 4, 40), Move("d2d3", 0, 99)});
    // The best of entries 1..2 ties at 40: the earlier (b2b3) stays put.
    PickNextMove(1, 3, 5);
    EXPECT_EQ(RowEntries(5, 4)[1], Move("b2b3", 0, 40));
    // Over the whole row d2d3 wins and swaps places with a2a3, every column.
    PickNextMove(0, 4, 5);
    EXPECT_EQ(RowEntries(5, 4), (std::vector<Entry>{Move("d2d3", 0, 99), Move("b2b3", 0, 40),
                                                    Move("c7c8", 4, 40), Move("a2a3", 0, 10)}));
    // The next step takes the earlier of the tied pair.
    PickNextMove(1, 4, 5);
    EXPECT_EQ(RowEntries(5, 4)[1], Move("b2b3", 0, 40));
}

// A full row, negative scores and a tie far down it: selecting entry by
// entry gives the scores in falling order, each tie in row order.
TEST(PickNextMove, SelectsALongRowInFallingOrderEarliestOnTies) {
    const char* texts[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3",
                           "h2h3", "a2a4", "b2b4", "c2c4", "d2d4", "e2e4"};
    const int scores[] = {-5, 3, -100, 7, 2, 7, 9, 1, 9, -3, 0, 7, -5};
    std::vector<Entry> row;
    for (int i = 0; i < 13; i++) row.push_back(Move(texts[i], 0, scores[i]));
    FillRow(2, row);
    for (int i = 0; i < 13; i++) PickNextMove(i, 13, 2);
    const std::vector<Entry> picked = RowEntries(2, 13);
    EXPECT_EQ(picked,
              (std::vector<Entry>{Move("g2g3", 0, 9), Move("a2a4", 0, 9), Move("d2d3", 0, 7),
                                  Move("f2f3", 0, 7), Move("d2d4", 0, 7), Move("b2b3", 0, 3),
                                  Move("e2e3", 0, 2), Move("h2h3", 0, 1), Move("c2c4", 0, 0),
                                  Move("b2b4", 0, -3), Move("a2a3", 0, -5), Move("e2e4", 0, -5),
                                  Move("c2c3", 0, -100)}));

    // Choosing each next entry as soon as the one before is in place, as the
    // search does to look one move ahead, gives the same order.
    FillRow(2, row);
    int next = BestRemaining(0, 13, 2);
    for (int i = 0; i < 13; i++) {
        BringToPlace(i, next, 2);
        next = BestRemaining(i + 1, 13, 2);
    }
    EXPECT_EQ(next, 13);
    EXPECT_EQ(RowEntries(2, 13), picked);
}

TEST(RecordCutoff, ShiftsKillersUnlessTheMoveIsAlreadyKillerOne) {
    ClearOrderingTables();
    const int ply = 7;
    auto killers = [ply] {
        return std::vector<int>{KillerMoves.from1[ply], KillerMoves.to1[ply],
                                KillerMoves.from2[ply], KillerMoves.to2[ply],
                                KillerMoves.from3[ply], KillerMoves.to3[ply]};
    };
    RecordCutoff(kWhite, ply, Sq("a1"), Sq("a2"), 1);
    RecordCutoff(kWhite, ply, Sq("b1"), Sq("b2"), 1);
    RecordCutoff(kWhite, ply, Sq("c1"), Sq("c2"), 1);
    EXPECT_EQ(killers(),
              (std::vector<int>{Sq("c1"), Sq("c2"), Sq("b1"), Sq("b2"), Sq("a1"), Sq("a2")}));
    // Killer 1 again: nothing moves.
    RecordCutoff(kWhite, ply, Sq("c1"), Sq("c2"), 1);
    EXPECT_EQ(killers(),
              (std::vector<int>{Sq("c1"), Sq("c2"), Sq("b1"), Sq("b2"), Sq("a1"), Sq("a2")}));
    // Killer 2 again: it becomes killer 1 and keeps its copy in killer 3.
    RecordCutoff(kWhite, ply, Sq("b1"), Sq("b2"), 1);
    EXPECT_EQ(killers(),
              (std::vector<int>{Sq("b1"), Sq("b2"), Sq("c1"), Sq("c2"), Sq("b1"), Sq("b2")}));
    // Another ply's killers are untouched.
    EXPECT_EQ(KillerMoves.from1[ply + 1], 0);
    EXPECT_EQ(KillerMoves.to1[ply - 1], 0);
}

TEST(RecordCutoff, HistoryGrowsWithTheSquareOfTheDepth) {
    ClearOrderingTables();
    struct Case {
        int d;
        int gain;
    };
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{4, 4}, Case{8, 16}, Case{16, 64}}) {
        int before = History[kBlack][Sq("g8")][Sq("f6")];
        RecordCutoff(kBlack, 3, Sq("g8"), Sq("f6"), c.d);
        EXPECT_EQ(History[kBlack][Sq("g8")][Sq("f6")] - before, c.gain) << "d = " << c.d;
    }
    EXPECT_EQ(History[kWhite][Sq("g8")][Sq("f6")], 0);  // the other side's counter
}

void SetKillers(int ply, const char* k1, const char* k2, const char* k3) {
    KillerMoves.from1[ply] = Sq(k1), KillerMoves.to1[ply] = Sq(k1 + 2);
    KillerMoves.from2[ply] = Sq(k2), KillerMoves.to2[ply] = Sq(k2 + 2);
    KillerMoves.from3[ply] = Sq(k3), KillerMoves.to3[ply] = Sq(k3 + 2);
}

std::vector<int> RowScores(int ply, int n) {
    std::vector<int> scores;
    for (const Entry& e : RowEntries(ply, n)) scores.push_back(e.score);
    return scores;
}

TEST(AddKillerAndHistoryScores, GivesEachMoveItsBestKillerBonusAtItsOwnPly) {
    ClearOrderingTables();
    const int ply = 4;
    SetKillers(ply, "e2e4", "d2d4", "c2c4");
    SetKillers(ply + 1, "g1f3", "g1f3", "g1f3");
    // e2e3 leaves a killer's square for another one; g1f3 is a killer of
    // the next ply only.
    FillRow(ply, {Move("e2e4", 0, 0), Move("d2d4", 0, 100), Move("c2c4", 0, -50),
                  Move("g1f3", 0, 0), Move("e2e3", 0, 0)});
    AddKillerAndHistoryScores(kWhite, ply, 5);
    EXPECT_EQ(RowScores(ply, 5), (std::vector<int>{1200, 800, 450, 0, 0}));

    // A move that is killer 1 and killer 3 at once gets 1200 only.
    SetKillers(ply, "e2e4", "d2d4", "e2e4");
    FillRow(ply, {Move("e2e4", 0, 0), Move("d2d4", 0, 0)});
    AddKillerAndHistoryScores(kWhite, ply, 2);
    EXPECT_EQ(RowScores(ply, 2), (std::vector<int>{1200, 700}));
}

TEST(AddKillerAndHistoryScores, AddsTheSideCounterToEveryMoveKillerOrNot) {
    ClearOrderingTables();
    History[kWhite][Sq("e2")][Sq("e4")] = 30;
    History[kBlack][Sq("e2")][Sq("e4")] = 999;
    History[kWhite][Sq("g1")][Sq("f3")] = 4;
    SetKillers(2, "g1f3", "a1a1", "a1a1");
    FillRow(2, {Move("e2e4", 0, 5), Move("d2d4", 0, 7), Move("g1f3", 0, 1)});
    AddKillerAndHistoryScores(kWhite, 2, 3);
    EXPECT_EQ(RowScores(2, 3), (std::vector<int>{35, 7, 1205}));
}

}  // namespace
}  // namespace velmorant::testing
