// The evaluation report printed after each move at the console.
#include "driver/eval_report.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "position_check.h"

namespace velmorant {
namespace {

std::string Report() {
    ::testing::internal::CaptureStdout();
    EvalReport();
    return ::testing::internal::GetCapturedStdout();
}

TEST(EvalReport, StartPosition) {
    testing::StartNewGame();
    WhiteSpaceValue = 12;
    BlackSpaceValue = -7;
    EXPECT_EQ(Report(),
              "White Value 50750   Black Value 50750\n"
              "White SpaceValue 12   Black SpaceValue -7\n"
              "Posteval 0\n");
}

TEST(EvalReport, BareKings) {
    testing::SetUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    WhiteSpaceValue = BlackSpaceValue = 0;
    std::string out = Report();
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "White Value 10000   Black Value 10000\n");
}

TEST(EvalReport, TakesThePieceCountsFromTheBoard) {
    // A lone rook behind a passed e-pawn: the passer's bonus depends on the
    // piece counts, which a search that never ran left at zero.
    testing::SetUpPosition("4k3/8/4P3/8/8/8/8/R3K3 w - - 0 1");
    GameLength = 60;
    for (int& n : PieceCount) n = 0;
    WhiteSpaceValue = BlackSpaceValue = 0;
    EXPECT_EQ(Report(),
              "White Value 16000   Black Value 10000\n"
              "White SpaceValue 0   Black SpaceValue 0\n"
              "Posteval 4440\n");
    EXPECT_EQ(PieceCount[WROOK], 1);
    EXPECT_EQ(PieceCount[WPAWN], 1);
}

}  // namespace
}  // namespace velmorant
