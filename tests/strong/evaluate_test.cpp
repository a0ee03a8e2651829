// The strong core's evaluation: a function of the position alone, the same
// for both colours, with its draw scaling and the sense of its terms.
#include "strong/evaluate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "random_games.h"
#include "strong/params.h"

namespace velmorant::strong::testing {
namespace {

// The FEN of the position with the colours exchanged: ranks in reverse
// order, letters in the other case, the other side to move, the rights and
// en passant square of the other colour.
std::string MirrorFen(const std::string& fen) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < fen.size()) {
        std::size_t end = fen.find(' ', start);
        if (end == std::string::npos) end = fen.size();
        fields.push_back(fen.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> ranks;
    for (std::size_t s = 0, e; s <= fields[0].size(); s = e + 1) {
        e = fields[0].find('/', s);
        if (e == std::string::npos) e = fields[0].size();
        ranks.push_back(fields[0].substr(s, e - s));
    }
    auto swapCase = [](std::string text) {
        for (char& c : text)
            c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c))
                                                            : char(std::toupper(c));
        return text;
    };
    std::string placement;
    for (auto r = ranks.rbegin(); r != ranks.rend(); ++r) {
        if (!placement.empty()) placement += '/';
        placement += swapCase(*r);
    }
    std::string castling = "-";
    if (fields[2] != "-") {
        castling.clear();
        const std::string swapped = swapCase(fields[2]);
        for (char c : std::string("KQkq"))
            if (swapped.find(c) != std::string::npos) castling += c;
    }
    std::string ep = fields[3];
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    return placement + (fields[1] == "w" ? " b " : " w ") + castling + " " + ep + " " + fields[4] +
           " " + fields[5];
}

int EvaluateFen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(pos.SetFen(fen)) << fen;
    return Evaluate(pos);
}

// From White's point of view a position and its colour-mirrored twin score
// the same with opposite signs: from the side to move's, the same.
TEST(StrongEvaluate, ScoresTheColourMirroredPositionTheSameNegated) {
    std::vector<std::string> fens = {
        "8/8/8/8/8/8/8/K1k5 w - - 0 1",
        "4k3/8/8/8/8/8/8/4KB2 w - - 0 1",
        "6k1/5ppp/8/8/8/8/1R3PPP/6K1 b - - 0 1",
        "r1bq1rk1/pp3ppp/2n1pn2/3p4/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 1",
    };
    for (std::size_t f = 0; f < kPerftSuiteFens.size(); f++) {
        int ply = 0;
        PlayRandomGames(kPerftSuiteFens[f], 6, 120, 300 + f, [&](Position& pos, Move) {
            if (ply++ % 5 == 0) fens.push_back(pos.Fen());
        });
    }
    int nonZero = 0;
    for (const std::string& fen : fens) {
        const std::string mirrored = MirrorFen(fen);
        ASSERT_EQ(MirrorFen(mirrored), fen);
        Position pos, twin;
        ASSERT_TRUE(pos.SetFen(fen)) << fen;
        ASSERT_TRUE(twin.SetFen(mirrored)) << mirrored;
        const int white = pos.SideToMove() == kWhite ? Evaluate(pos) : -Evaluate(pos);
        const int twinWhite = twin.SideToMove() == kWhite ? Evaluate(twin) : -Evaluate(twin);
        EXPECT_EQ(twinWhite, -white) << fen << "\n" << mirrored;
        nonZero += white != 0;
    }
    EXPECT_GT(fens.size(), 700u);
    EXPECT_GT(nonZero, 600);
}

// One position reached three ways scores the same: after a game of 45
// half-moves played move by move, set up from its FEN, and set up with
// other clocks. Nothing of the road to it or of the clocks counts.
TEST(StrongEvaluate, DependsOnThePositionAloneNotOnTheRoadOrTheClocks) {
    const std::vector<std::string> game = {
        "e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3",
        "a7a6", "c1e3", "e7e5", "d4b3", "c8e6", "f2f3", "f8e7", "d1d2", "e8g8",
        "e1c1", "b8d7", "g2g4", "b7b5", "g4g5", "b5b4", "c3e2", "f6e8", "f3f4",
        "a6a5", "f4f5", "e6b3", "a2b3", "a5a4", "e2g3", "a4b3", "c2b3", "d7c5",
        "c1b1", "e8c7", "h2h4", "c7b5", "h4h5", "a8a2", "f1c4", "b5a3", "b1c1"};
    ASSERT_EQ(game.size(), 45u);
    Position played;
    ASSERT_TRUE(played.SetGame("startpos", game));
    const std::string fen = played.Fen();
    const std::string placement = fen.substr(0, fen.find(" b ") + 2);
    ASSERT_EQ(played.SideToMove(), kBlack);

    const int score = Evaluate(played);
    for (const char* rest : {" - - 0 23", " - - 0 1", " - - 57 23", " - - 99 140"})
        EXPECT_EQ(EvaluateFen(placement + rest), score) << rest;
    EXPECT_EQ(EvaluateFen(fen), score);
}

TEST(StrongEvaluate, TheStartingPositionIsWorthTheTempo) {
    EXPECT_EQ(EvaluateFen(Position::kStartFen), MgValue(kParams.tempo));
    EXPECT_EQ(EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"),
              MgValue(kParams.tempo));
}

// Material that cannot mate scores a draw whoever is to move; material that
// can does not.
TEST(StrongEvaluate, ScalesEndingsThatCannotBeWonToADraw) {
    struct Case {
        const char* fen;
        int atLeast;  // 0: a draw
    };
    const Case cases[] = {
        {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", 0},     {"8/8/8/4k3/8/8/8/3BK3 w - - 0 1", 0},
        {"8/8/8/4k3/8/8/8/3NK3 b - - 0 1", 0},    {"8/8/8/4k3/8/8/8/2NNK3 w - - 0 1", 0},
        {"8/8/8/4k3/8/8/8/2BBK3 w - - 0 1", 300}, {"8/8/8/4k3/8/8/8/3RK3 b - - 0 1", 300},
        {"8/8/8/4k3/8/8/8/3QK3 w - - 0 1", 300},  {"8/8/8/4k3/8/8/8/2NBK3 w - - 0 1", 300},
        {"8/8/8/4k3/8/8/3P4/4K3 w - - 0 1", 20},
    };
    for (const Case& c : cases) {
        const int score = EvaluateFen(c.fen);
        if (c.atLeast == 0) {
            EXPECT_EQ(score, 0) << c.fen;
        } else {
            EXPECT_GE(score < 0 ? -score : score, c.atLeast) << c.fen;
        }
    }
    // A rook against a minor piece is worth far less than a bare rook.
    EXPECT_LT(EvaluateFen("8/8/8/4k3/8/8/3b4/3RK3 w - - 0 1") * 3,
              EvaluateFen("8/8/8/4k3/8/8/8/3RK3 w - - 0 1"));
}

// Each term pulls the way chess says: the first position of each pair is
// better for White than the second, which differs by the one feature.
TEST(StrongEvaluate, EachTermPullsTheRightWay) {
    struct Case {
        const char* better;
        const char* worse;
        const char* term;
    };
    const Case cases[] = {
        {"4k3/8/2P5/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/2P5/8/8/4K3 w - - 0 1", "passed pawn rank"},
        {"4k3/p7/8/8/2P5/8/8/4K3 w - - 0 1", "4k3/1p6/8/8/2P5/8/8/4K3 w - - 0 1", "passed pawn"},
        {"4k3/8/8/8/8/8/1PP5/4K3 w - - 0 1", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", "doubled pawns"},
        {"4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", "4k3/8/8/8/8/8/P1P5/4K3 w - - 0 1", "isolated pawns"},
        {"3rk3/pp3ppp/8/8/8/8/PP3PPP/2R1K3 w - - 0 1", "3rk3/pp3ppp/8/8/8/8/PP3PPP/1R2K3 w - - 0 1",
         "rook on an open file"},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", "4k3/8/8/8/8/8/8/2N1KB2 w - - 0 1", "bishop pair"},
        {"r4rk1/ppp2ppp/8/8/8/8/PPP2PPP/R4RK1 w - - 0 1",
         "r4rk1/ppp2ppp/8/8/6P1/8/PPP2P1P/R4RK1 w - - 0 1", "pawn shield"},
        {"6k1/5ppp/8/8/8/8/5PPP/1N4K1 w - - 0 1", "6k1/5ppp/8/8/8/8/5PPP/N5K1 w - - 0 1",
         "knight mobility"},
    };
    for (const Case& c : cases) EXPECT_GT(EvaluateFen(c.better), EvaluateFen(c.worse)) << c.term;
}

}  // namespace
}  // namespace velmorant::strong::testing
