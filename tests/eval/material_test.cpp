// Material, the structural score of PostEval and its lazy exit.
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "driver/settings.h"
#include "eval/eval.h"
#include "eval_fixture.h"
#include "position_check.h"

namespace velmorant {
namespace {

using testing::EvaluateFen;

constexpr char kStart[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr char kAfterE4[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

TEST(MaterialTerm, IsMinusOneWhenLevelAndRewardsTradingWhenAhead) {
    EXPECT_EQ(MaterialTerm(50750, 50750), -1);
    EXPECT_EQ(MaterialTerm(50750, 49750), 1000);  // a pawn up in the opening
    // The same pawn up with fewer pieces left is worth more.
    EXPECT_EQ(MaterialTerm(20000, 19000), 1001);
    EXPECT_EQ(MaterialTerm(11000, 10000), 1003);
    // The side behind loses the same.
    EXPECT_EQ(MaterialTerm(10000, 11000), -1003);
}

TEST(MaterialCount, SumsThePieceListsKingsIncluded) {
    testing::SetUpPosition(kStart);
    EXPECT_EQ(MaterialCount(kWhite), 0);
    EXPECT_EQ(WhiteValue, 50750);
    EXPECT_EQ(BlackValue, 50750);

    testing::SetUpPosition("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(MaterialCount(kWhite), 9750);
    EXPECT_EQ(MaterialCount(kBlack), -9750);

    testing::SetUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(MaterialCount(kWhite), 0);
    EXPECT_EQ(WhiteValue, 10000);
    EXPECT_EQ(BlackValue, 10000);
}

TEST(RefreshPieceCount, TakesTheCensusOfTheBoardAndLeavesTheKingsAlone) {
    testing::SetUpPosition("r3k3/pp6/8/8/8/8/PPP5/RNBQK3 w - - 0 1");
    for (int& n : PieceCount) n = 77;
    RefreshPieceCount();
    const int expected[12] = {3, 1, 1, 1, 1, 77, 2, 0, 0, 1, 0, 77};
    for (int code = 0; code < 12; code++) EXPECT_EQ(PieceCount[code], expected[code]) << code;
}

TEST(PostEval, StartPositionCostsBothSidesTheSame) {
    auto f = EvaluateFen(kStart, 0);
    // Four minor pieces at home, e2 and d2 in front of their bishops,
    // castling still to do: 400 + 100 + 100 + 490.
    EXPECT_EQ(f.whiteStructure, -1090);
    EXPECT_EQ(f.blackStructure, -1090);
    EXPECT_EQ(f.postEval, 0);
    EXPECT_EQ(WhiteValue, 50750);
    EXPECT_EQ(BlackValue, 50750);
    EXPECT_EQ(PostEval(kBlack, 15, -999999, 999999), 0);
}

TEST(PostEval, AdvancingTheKingPawnFreesTheBishop) {
    auto f = EvaluateFen(kAfterE4, 1);
    EXPECT_EQ(f.whiteStructure, -990);
    EXPECT_EQ(f.blackStructure, -1090);
    EXPECT_EQ(f.postEval, -100);  // Black to move
    EXPECT_EQ(PostEval(kWhite, 15, -999999, 999999), 100);
}

TEST(PostEval, DevelopmentAndCastlingTermsFadeWithTheGameLength) {
    struct Case {
        int gameLength;
        int total;
    };
    // Undeveloped minors cost 100 up to half-move 16, 200 after; at 40 no
    // development or castling term is left.
    const Case cases[] = {{0, -1090}, {16, -1090}, {17, -1490}, {39, -1490}, {40, 0}};
    for (const Case& c : cases) {
        auto f = EvaluateFen(kStart, c.gameLength);
        EXPECT_EQ(f.whiteStructure, c.total) << c.gameLength;
        EXPECT_EQ(f.blackStructure, c.total) << c.gameLength;
    }
}

TEST(PostEval, BenchmarksKeepOnlyTheTermsThatDoNotDependOnTheGame) {
    // White: king g1 beside its h1 rook, g2 gone, queen off d1, knight and
    // bishop at home, d2 blocking c1, a weak h2 pawn facing h7.
    const char* fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPP1P/RNB3KR w - - 0 1";
    auto normal = EvaluateFen(fen, 10);
    // Queen 190, rook shut in 100, minors 200, d2 100, weak h2 40, g2 hole 100;
    // the king on g1 without rights counts as castled.
    EXPECT_EQ(normal.whiteStructure, -730);

    testing::SetUpPosition(fen);
    GameLength = 10;
    RefreshPieceCount();
    BenchMode = 1;
    PostEval(kWhite, CastleFlags, -999999, 999999);
    BenchMode = 0;
    // Rook shut in, weak h2 and the g2 hole remain.
    EXPECT_EQ(WhiteStructureValue, -240);
    // Black loses every term of the start position.
    EXPECT_EQ(BlackStructureValue, 0);
}

TEST(PostEval, ScoresPawnStructureAndPassedPawns) {
    struct Case {
        const char* what;
        const char* fen;
        int white;
    };
    const Case cases[] = {
        {"doubled d-pawns", "4k3/2pp4/8/8/8/3P4/2PP4/4K3 w - - 0 1", -50},
        {"tripled d-pawns", "4k3/2pp4/8/8/3P4/3P4/2PP4/4K3 w - - 0 1", -50},
        {"isolated rook pawn costs only as weak", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", -40},
        {"isolated d-pawn facing a d-pawn", "4k3/3p4/8/8/8/8/3P4/4K3 w - - 0 1", -100},
        {"isolated d-pawn on a file without enemy pawns", "4k3/4p3/8/8/8/8/3P4/4K3 w - - 0 1",
         -140},
        {"passer with a lone rook against no pieces", "4k3/8/4P3/8/8/8/8/R3K3 w - - 0 1", 4440},
        {"passed rook pawn", "4k3/8/P7/8/8/8/8/4K2R w - - 0 1", 4550},
        {"passer scaled 9/4 and truncated", "4k3/8/4P3/7b/8/8/8/R3K1N1 w - - 0 1", 1965},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateFen(c.fen, 60).whiteStructure, c.white) << c.what;
    }
    EvaluateFen("4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", 60);
    EXPECT_EQ(WIsolatedFile[0], 1);
    EXPECT_EQ(WWeakPawnFile[0], 1);
    EXPECT_EQ(WPassedCount, 0);
}

// A pawn is passed when no enemy pawn stands ahead of it on its own or a
// neighbouring file; the edge files have one neighbour only, and a pawn that
// has gone past an enemy pawn is passed. The lists run from a1 upwards.
TEST(PostEval, FindsPassedPawnsOnEveryFileWithoutWrapping) {
    struct Case {
        const char* what;
        const char* fen;
        std::vector<int> white, black;
    };
    const Case cases[] = {
        {"h-pawn and a-pawn", "4k3/8/8/p7/8/7P/8/4K3 w - - 0 1", {H3}, {A5}},
        {"a-pawn and h-pawn", "4k3/8/8/7p/8/P7/8/4K3 w - - 0 1", {A3}, {H5}},
        {"neighbours in front", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", {}, {}},
        {"neighbours gone past", "4k3/8/8/4P3/3p4/8/8/4K3 w - - 0 1", {E5}, {D4}},
        {"same file", "4k3/8/4p3/8/4P3/8/8/4K3 w - - 0 1", {}, {}},
        {"one of two stopped", "4k3/6p1/8/8/8/8/P6P/4K3 w - - 0 1", {A2}, {}},
        {"two passers", "4k3/8/8/8/8/8/P6P/4K3 w - - 0 1", {A2, H2}, {}},
    };
    for (const Case& c : cases) {
        EvaluateFen(c.fen, 60);
        EXPECT_EQ(std::vector<int>(WPassedList, WPassedList + WPassedCount), c.white) << c.what;
        EXPECT_EQ(std::vector<int>(BPassedList, BPassedList + BPassedCount), c.black) << c.what;
    }
}

TEST(PostEval, BishopsBeatKnightsOnlyWithPawnsOnBothWingsAndNoneInTheCentre) {
    // Two bishops against two knights, weak a- and h-pawns on both sides.
    auto wings = EvaluateFen("1n2k1n1/p6p/8/8/8/8/P6P/2B1KB2 w - - 0 1", 60);
    EXPECT_EQ(wings.whiteStructure, -80 + 30);
    EXPECT_EQ(wings.blackStructure, -80 - 30);
    auto centre = EvaluateFen("1n2k1n1/p2p3p/8/8/8/8/P6P/2B1KB2 w - - 0 1", 60);
    EXPECT_EQ(centre.whiteStructure, -80);
}

TEST(PostEval, ChargesKingShelterHolesAndCastlingNotDone) {
    struct Case {
        const char* what;
        const char* fen;
        int gameLength;
        int white;
    };
    const Case cases[] = {
        {"g1 with g2 empty", "4k3/8/8/8/8/8/8/6K1 w - - 0 1", 60, -100},
        {"g1 covered by a knight", "4k3/8/8/8/8/8/6N1/6K1 w - - 0 1", 60, 0},
        {"b1 with c2 empty", "4k3/8/8/8/8/8/1N6/1K6 w - - 0 1", 60, -100},
        {"b1 with b2 and c2 covered", "4k3/8/8/8/8/8/1NN5/1K6 w - - 0 1", 60, 0},
        // Early in the game the queen is missing from d1 as well (190).
        {"castled on g1", "4k3/8/8/8/8/8/6N1/6K1 w - - 0 1", 10, -190},
        {"on g1 with a right left", "4k3/8/8/8/8/8/6N1/6K1 w K - 0 1", 10, -680},
        {"castled on c1", "4k3/8/8/8/8/8/1NN5/2K5 w - - 0 1", 10, -190},
        {"on e1 without rights", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 10, -680},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateFen(c.fen, c.gameLength).whiteStructure, c.white) << c.what;
    }
}

TEST(PostEval, StopsEarlyOnlyWhenTheMaterialLiesBeyondTheMargin) {
    struct Case {
        int alpha, beta;
        bool stops;
    };
    // Level material: the term is -1 for either side.
    const Case cases[] = {
        {2299, 999999, false},   {2300, 999999, true},   {5000, 999999, true},
        {-999999, -2301, false}, {-999999, -2302, true},
    };
    for (const Case& c : cases) {
        testing::SetUpPosition(kAfterE4);
        GameLength = 1;
        RefreshPieceCount();
        ClearPawnHash();
        PawnAttempts = PawnMisses = 0;
        WPawnSet = 0x1234;
        WPassedCount = 5;
        int score = PostEval(kBlack, 15, c.alpha, c.beta);
        EXPECT_EQ(score, c.stops ? 0 : -100) << c.alpha << " " << c.beta;
        EXPECT_EQ(PawnAttempts, c.stops ? 0 : 2);
        EXPECT_EQ(WPawnSet == 0x1234, c.stops);
        EXPECT_EQ(WPassedCount, 0);
        EXPECT_EQ(WhiteValue, 50750);
    }
}

}  // namespace
}  // namespace velmorant
