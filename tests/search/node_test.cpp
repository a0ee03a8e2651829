// The principal, quiescence and root searches called directly on a node:
// mate and draw scores, the fifty-move and repetition rules, the null move,
// internal iterative deepening and the root list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/hash.h"
#include "driver/settings.h"
#include "eval/material.h"
#include "movegen/movegen.h"
#include "search/makemove.h"
#include "search/search.h"
#include "search/tt.h"
#include "search_fixture.h"

namespace velmorant {
namespace {

using testing::SearchTest;

// Black to move: mated by a protected queen, or stalemated by it.
constexpr const char* kMatedFen = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* kStalematedFen = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// A quiet middlegame with enough material on both sides for a null move.
constexpr const char* kMiddlegameFen =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1";

TEST_F(SearchTest, NoLegalMoveScoresMateByFullMovesOrStalemate) {
    struct Case {
        const char* fen;
        int ply;
        int expected;
    } cases[] = {
        {kMatedFen, 1, -999999}, {kMatedFen, 2, -999998}, {kMatedFen, 3, -999998},
        {kMatedFen, 4, -999997}, {kMatedFen, 9, -999995}, {kStalematedFen, 1, 0},
        {kStalematedFen, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " ply " + std::to_string(c.ply));
        Position(c.fen);
        PrepareNode(kBlack);
        // A narrow window far above the result: the score is fail-soft.
        EXPECT_EQ(SearchNode(kBlack, 8, c.ply, 100, 200, 20), c.expected);
    }
}

// White to move mates with Qa8; b2 is the only pawn and blocks the long diagonal.
constexpr const char* kQuietMateFen = "7k/8/6K1/8/8/8/1P6/Q7 w - - 0 1";

int RowScore(int ply, int n, int from, int to) {
    for (int i = 0; i < n; i++)
        if (MoveStack.from[ply][i] == from && MoveStack.to[ply][i] == to)
            return MoveStack.score[ply][i];
    ADD_FAILURE() << "move not in row " << ply;
    return 0;
}

TEST_F(SearchTest, MovesReachingTheFiftyMoveLimitScoreAsDrawsUnlessTheyMate) {
    // Without the rule the quiet mate is found.
    Position(kQuietMateFen);
    PrepareNode(kWhite);
    EXPECT_EQ(SearchNode(kWhite, 8, 1, -999999, 999999), 999998);

    // From one half-move before the limit on, a quiet move that does not
    // mate draws; the mate still mates, whatever the count.
    for (int fifty : {99, 100, 140}) {
        SCOPED_TRACE(fifty);
        Position(kQuietMateFen);
        PrepareNode(kWhite);
        FiftyMoveCount = fifty;
        EXPECT_EQ(SearchNode(kWhite, 8, 1, -999999, 999999), 999998);
        EXPECT_EQ(RowScore(1, 30, A1, A8), 999998);
        EXPECT_EQ(RowScore(1, 30, A1, A7), 0);
        EXPECT_EQ(RowScore(1, 30, A1, H1), 0);  // check, but the king goes to g8
        EXPECT_EQ(FiftyMoveCount, fifty);       // restored after the moves
    }
}

TEST_F(SearchTest, RootMovesReachingTheFiftyMoveLimitScoreAsDrawsUnlessTheyMate) {
    Position(kQuietMateFen);
    PrepareNode(kWhite);
    FiftyMoveCount = 99;
    RootMoveCount = GenerateMoves(kWhite, CastleFlags, 0);
    int best = kNoRootScore, legalCount = 0, legalFound = 0;
    RootSearch(4, best, -999999, 999999, legalCount, legalFound, 4, kWhite, key1, key2);
    EXPECT_EQ(RowScore(0, RootMoveCount, A1, A8), 999999);
    EXPECT_EQ(RowScore(0, RootMoveCount, A1, A7), 0);
    EXPECT_EQ(best, 999999);
    EXPECT_EQ(PrimaryVariation.from[0][0], A1);
    EXPECT_EQ(PrimaryVariation.to[0][0], A8);
}

// Records knight moves on the board's game record, as the game loop would.
void RecordGame(const std::vector<std::pair<int, int>>& moves) {
    GameLength = 0;
    for (auto [from, to] : moves) {
        GameRecord.from[GameLength] = from;
        GameRecord.to[GameLength] = to;
        GameRecord.captured[GameLength] = -1;
        GameLength++;
    }
}

const std::vector<std::pair<int, int>> kKnightsOutAndBackTwice = {
    {G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}, {G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}};

TEST_F(SearchTest, RepetitionTestLooksBackOverReversibleMoves) {
    const std::vector<std::pair<int, int>> detour = {{G1, F3}, {G8, F6}, {B1, C3}, {B8, C6},
                                                     {C3, B1}, {C6, B8}, {F3, G1}, {F6, G8}};
    const std::vector<std::pair<int, int>> wander = {{G1, F3}, {G8, F6}, {B1, C3}, {B8, C6},
                                                     {F3, G5}, {F6, G4}, {C3, E4}, {C6, E5}};
    struct Case {
        const char* name;
        const std::vector<std::pair<int, int>>* moves;
        int fifty;
        bool expected;
    } cases[] = {
        {"knights out and back twice", &kKnightsOutAndBackTwice, 8, true},
        {"window of four half-moves", &kKnightsOutAndBackTwice, 4, false},
        {"fifty count beyond the record", &kKnightsOutAndBackTwice, 30, true},
        // Back at the start, but the two oldest half-moves are not examined.
        {"return to the start position only", &detour, 8, false},
        {"no position repeated", &wander, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordGame(*c.moves);
        FiftyMoveCount = c.fifty;
        EXPECT_EQ(RepetitionFound(), c.expected);
    }
}

TEST_F(SearchTest, RepeatedPositionScoresBeforeTheTableIsAsked) {
    for (int side : {kWhite, kBlack}) {
        SCOPED_TRACE(side);
        Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        PrepareNode(side);
        RecordGame(kKnightsOutAndBackTwice);
        FiftyMoveCount = 8;
        // An exact entry that would answer the node at once.
        StoreHash(key1, key2, 1, 10, 0, 0, 4321, -999999, 999999, side);
        const TTEntry before = TranspositionTable[side][TTIndex(key2)];
        const long long hits = TTHits;
        EXPECT_EQ(SearchNode(side, 8, 1, -999999, 999999), -800);
        EXPECT_EQ(TTHits, hits);
        EXPECT_EQ(std::memcmp(&before, &TranspositionTable[side][TTIndex(key2)], sizeof before), 0);
    }
}

TEST_F(SearchTest, NullMoveSearchesTwoOrThreePliesShallower) {
    // The null-move child of White's node is Black to move with the side codes
    // swapped. An exact entry stored for it answers the child when deep
    // enough, and its score of -500000 makes the node fail high at once.
    struct Case {
        int depth;
        int storedDepth;
        bool answered;
    } cases[] = {
        {16, 2, true},   // child depth 8: two plies
        {16, 1, false},  // a one-ply entry is too shallow for it
        {17, 1, true},   // child depth 5: one ply
        {17, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " / " + std::to_string(c.storedDepth));
        Position(kMiddlegameFen);
        PrepareNode(kWhite);
        const PositionKeys nullKeys = NullMoveKeys({key1, key2}, kWhite, false);
        StoreHash(nullKeys.key1, nullKeys.key2, 2, c.storedDepth, 0, 0, -500000, -999999, 999999,
                  kBlack);
        const int score = SearchNode(kWhite, c.depth, 1, -1000, 1000);
        if (c.answered)
            EXPECT_EQ(score, 500000);
        else
            EXPECT_LT(score, 100000);
    }
}

TEST_F(SearchTest, NullMoveNeedsMaterialAndNoTableHint) {
    struct Case {
        const char* name;
        bool fewPawns;   // White's pawn census cut to two
        bool fewPieces;  // Black's piece census cut to two
        bool tableHint;  // an entry just too shallow says a null move would fail
    } cases[] = {
        {"two white pawns", true, false, false},
        {"two black pieces", false, true, false},
        {"table hint", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position(kMiddlegameFen);
        PrepareNode(kWhite);
        if (c.fewPawns) WPawns = 2;
        if (c.fewPieces) BPieces = 2;
        if (c.tableHint) StoreHash(key1, key2, 1, 3, 0, 0, -2000, -2000, 2000, kWhite);
        const PositionKeys nullKeys = NullMoveKeys({key1, key2}, kWhite, false);
        StoreHash(nullKeys.key1, nullKeys.key2, 2, 9, 0, 0, -500000, -999999, 999999, kBlack);
        EXPECT_LT(SearchNode(kWhite, 16, 1, -1000, 1000), 100000);
    }
}

// The depth in plies that the child reached by a move of row ply stored in
// the table, found by making the move again with the node's keys.
int ChildStoredDepth(int side, int ply, int from, int to, std::uint64_t key1, std::uint64_t key2) {
    for (int i = 0; i < kMaxMovesPerPly; i++) {
        if (MoveStack.from[ply][i] != from || MoveStack.to[ply][i] != to) continue;
        MoveUndo undo;
        const int fifty = FiftyMoveCount;
        const ChildState child =
            MakeSearchMove(side, ply, i, {key1, key2}, false, CastleFlags, undo);
        UnmakeSearchMove(side, ply, i, undo);
        FiftyMoveCount = fifty;
        const TTEntry& e = TranspositionTable[side ? 0 : 1][TTIndex(child.keys.key2)];
        EXPECT_EQ(e.key2Low, static_cast<std::uint32_t>(child.keys.key2));
        EXPECT_EQ(PackedPly(e.packed), ply + 1);
        return PackedDepth(e.packed);
    }
    ADD_FAILURE() << "move not in row " << ply;
    return -1;
}

TEST_F(SearchTest, ExtensionsAndReductionSetTheChildDepth) {
    // The game so far: White's knight took a bishop on d5, Black's queen took
    // the knight back. Recapturing on d5 answers an exchange of equal pieces.
    const std::vector<std::pair<int, int>> exchange = {{C3, D5}, {D8, D5}};
    struct Case {
        const char* name;
        const char* fen;
        bool exchangeRecorded;
        int depth, alpha, beta;
        int from, to;
        int childDepth;  // in plies, as the child stored it
    } cases[] = {
        // In check: every move one ply deeper (8 - 4 + 4).
        {"check", "7k/8/8/4r3/8/8/8/4K3 w - - 0 1", false, 8, -999999, 999999, E1, D1, 2},
        // Recapture out of check: 11 - 4 + (8 + 3) / 2 = 12, other moves 11.
        {"recapture from check", "6k1/8/8/3q4/8/8/6K1/3R4 w - - 0 1", true, 11, -999999, 999999, D1,
         D5, 3},
        {"other move in check", "6k1/8/8/3q4/8/8/6K1/3R4 w - - 0 1", true, 11, -999999, 999999, G2,
         G1, 2},
        // Recapture alone: 7 - 4 + 1 = 4 stays full width, other moves drop to 3.
        {"recapture", "6k1/8/8/3q4/8/8/8/3R2K1 w - - 0 1", true, 7, -999999, 999999, D1, D5, 1},
        {"no recapture", "6k1/8/8/3q4/8/8/8/3R2K1 w - - 0 1", true, 7, -999999, 999999, G1, F1, 0},
        // A pawn reaching its seventh rank with one ply left: 7 - 4 + 1 = 4.
        {"pawn to the seventh", "4k3/8/4P3/8/8/8/8/K7 w - - 0 1", false, 7, -999999, 999999, E6, E7,
         1},
        // Two plies left and material far below alpha: one ply less (8 - 4 - 4).
        {"reduced far below alpha", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, 8, 5000, 5001, E2, E3,
         0},
        {"not reduced with the full window", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, 8, -999999,
         999999, E2, E3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position(c.fen);
        if (c.exchangeRecorded) {
            RecordGame(exchange);
            GameRecord.captured[0] = BBISHOP;
            GameRecord.captured[1] = WKNIGHT;
        }
        PrepareNode(kWhite);
        SearchNode(kWhite, c.depth, 1, c.alpha, c.beta);
        EXPECT_EQ(ChildStoredDepth(kWhite, 1, c.from, c.to, key1, key2), c.childDepth);
    }
}

TEST_F(SearchTest, IterativeDeepeningRunsItsSecondPassOnlyAfterFailingLow) {
    struct Case {
        int alpha, beta;
        bool secondPass;
    } cases[] = {
        {400000, 400001, true},    // the shallow search fails low
        {-400000, 400000, false},  // it lands inside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        Position(kMiddlegameFen);
        PrepareNode(kWhite);
        TTEnabled = 0;
        WPieces = 0;  // no null move, so the node goes straight to the passes
        StartTrace();
        SearchNode(kWhite, 12, 1, c.alpha, c.beta);
        const std::string trace = TraceText();
        const size_t start = trace.find("{Start INTPD\n");
        const size_t pass1 = trace.find("END INTPD Pass 1\n");
        const size_t pass2 = trace.find("END INTPD Pass 2}\n");
        ASSERT_NE(start, std::string::npos);
        ASSERT_NE(pass1, std::string::npos);
        ASSERT_NE(pass2, std::string::npos);
        EXPECT_NE(trace.substr(start, pass1 - start).find("{"), std::string::npos);
        const std::string between = trace.substr(pass1, pass2 - pass1);
        EXPECT_EQ(between.find("{") != std::string::npos, c.secondPass) << between.substr(0, 200);
    }
}

TEST_F(SearchTest, RootSearchMarksIllegalMovesAndCountsLegalOnes) {
    // The knight on e2 is pinned: its six moves are illegal, the king's four legal.
    Position("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    PrepareNode(kWhite);
    RootMoveCount = GenerateMoves(kWhite, CastleFlags, 0);
    ASSERT_EQ(RootMoveCount, 10);
    int best = kNoRootScore, legalCount = 0, legalFound = 0;
    RootSearch(4, best, -999999, 999999, legalCount, legalFound, 4, kWhite, key1, key2);
    EXPECT_EQ(legalCount, 4);
    EXPECT_EQ(legalFound, 1);
    for (int i = 0; i < RootMoveCount; i++) {
        SCOPED_TRACE(i);
        if (MoveStack.from[0][i] == E2)
            EXPECT_EQ(MoveStack.score[0][i], -999999);
        else
            EXPECT_GT(MoveStack.score[0][i], -999999);
    }
    // The next iteration searches the legal moves first.
    RootSearch(4, best, -999999, 999999, legalCount, legalFound, 8, kWhite, key1, key2);
    EXPECT_EQ(legalCount, 8);
    for (int i = 0; i < 4; i++) EXPECT_EQ(MoveStack.from[0][i], E1);
}

TEST_F(SearchTest, PreviousBestRootMoveIsMarkedFirst) {
    Position("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    RootMoveCount = GenerateMoves(kWhite, CastleFlags, 0);
    struct Case {
        int from, to;
        int found;
    } cases[] = {{E1, F2, 1}, {E2, E4, 1}, {E1, E2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        for (int i = 0; i < RootMoveCount; i++) MoveStack.score[0][i] = 0;
        PrimaryVariation.from[0][0] = c.from;
        PrimaryVariation.to[0][0] = c.to;
        FollowPV = 1 - c.found;
        EXPECT_EQ(MarkRootPVMove(0, RootMoveCount, 0), c.found);
        EXPECT_EQ(FollowPV, c.found);
        for (int i = 0; i < RootMoveCount; i++) {
            const bool marked = MoveStack.from[0][i] == c.from && MoveStack.to[0][i] == c.to;
            EXPECT_EQ(MoveStack.score[0][i], marked ? kPVMoveScore : 0);
        }
    }
}

TEST_F(SearchTest, QuiescenceStopsAtItsPlyLimitWithoutEvaluating) {
    Position(kMiddlegameFen);
    PrepareNode(kWhite);
    LeafNodes = 0;
    EXPECT_EQ(Quiesce(kWhite, 12, 12, -5, 77, 0), 77);
    EXPECT_EQ(LeafNodes, 1);
}

TEST_F(SearchTest, QuiescenceDrawsWhenNeitherSideCanMate) {
    struct Case {
        const char* fen;
        bool drawn;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},      // bare kings
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},    // one bishop
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", true},   // two knights
        {"4k3/3n4/8/8/8/8/8/2B1K3 w - - 0 1", true},  // a minor piece each
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", false},  // bishop and knight
        {"4k3/8/8/8/8/8/8/1BB1K3 w - - 0 1", false},  // two bishops
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},   // a pawn
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},    // a rook
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Position(c.fen);
        PrepareNode(kWhite);
        const int score = Quiesce(kWhite, 1, 11, -999999, 999999, 0);
        if (c.drawn)
            EXPECT_EQ(score, 0);
        else
            EXPECT_GT(score, 0);
    }
}

TEST_F(SearchTest, QuiescenceIsFailSoftAndRestoresThePosition) {
    // No capture anywhere: the stand-pat score comes back even below alpha.
    Position("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1");
    PrepareNode(kWhite);
    const int standPat = Quiesce(kWhite, 1, 11, -999999, 999999, 0);
    EXPECT_EQ(Quiesce(kWhite, 1, 11, standPat + 1, standPat + 2, 0), standPat);

    // Winning a loose pawn is seen; a pawn guarded by a pawn is left alone.
    Position("4k3/8/3p4/8/8/8/8/3QK3 w - - 0 1");
    PrepareNode(kWhite);
    const int loose = Quiesce(kWhite, 1, 11, -999999, 999999, 0);
    Position("4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1");
    PrepareNode(kWhite);
    int board[64], white[16], black[16], counts[12];
    std::memcpy(board, Board, sizeof board);
    std::memcpy(white, WPieceList, sizeof white);
    std::memcpy(black, BPieceList, sizeof black);
    std::memcpy(counts, PieceCount, sizeof counts);
    const int length = GameLength;
    const int guarded = Quiesce(kWhite, 1, 11, -999999, 999999, 0);
    EXPECT_GT(loose, guarded + 500);
    EXPECT_EQ(std::memcmp(board, Board, sizeof board), 0);
    EXPECT_EQ(std::memcmp(white, WPieceList, sizeof white), 0);
    EXPECT_EQ(std::memcmp(black, BPieceList, sizeof black), 0);
    EXPECT_EQ(std::memcmp(counts, PieceCount, sizeof counts), 0);
    EXPECT_EQ(GameLength, length);
}

TEST_F(SearchTest, QuiescencePrunesHopelessCapturesButNotPromotions) {
    struct Case {
        const char* fen;
        bool searched;
    } cases[] = {
        {"4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", false},  // Rxa3 cannot reach alpha
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", true},    // a8=Q is tried anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Position(c.fen);
        PrepareNode(kWhite);
        LeafNodes = 0;
        const int score = Quiesce(kWhite, 1, 11, 300000, 300001, 0);
        EXPECT_LT(score, 300000);
        EXPECT_EQ(LeafNodes > 1, c.searched);
    }
}

TEST_F(SearchTest, QuiescenceAnswersACapturableKingWithBeta) {
    // Black left its king in check: White can take it.
    Position("4k3/8/8/8/8/8/4R3/4K3 w - - 0 1");
    PrepareNode(kWhite);
    EXPECT_EQ(Quiesce(kWhite, 2, 12, -999999, 999999, 0), 999999);
}

}  // namespace
}  // namespace velmorant
