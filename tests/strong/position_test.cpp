// The strong core's position: FEN in and out, refused texts, keys and sums
// kept incrementally, do and undo, castling rights, move parsing and the
// repetition test across the game.
#include "strong/position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random_games.h"
#include "strong/movegen.h"

namespace velmorant::strong::testing {
namespace {

TEST(StrongPosition, FenRoundTrips) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "rnbqkbnr/pppp1ppp/8/8/3Pp3/5N2/PPP1PPPP/RNBQKB1R b Kq d3 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 37 80",
        "4k3/8/8/8/8/8/8/4K2R w K - 99 150",
    };
    for (const char* fen : fens) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(fen)) << fen;
        EXPECT_EQ(pos.Fen(), fen);
        EXPECT_TRUE(pos.IsOk());
    }
}

TEST(StrongPosition, ReadsShortTextsAndKeepsOnlyRightsAndSquaresThatCount) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Clocks and even rights and the en passant field may be left out.
        {"4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        // Rights without the king and rook at home are dropped.
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", "4k3/8/8/8/8/8/8/R2K3R w - - 0 1"},
        // An en passant square counts only where a pawn can take.
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
        // ... and only behind a pawn that can have just passed it.
        {"4k3/8/8/8/3pP3/8/4P3/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/4P3/4K3 b - - 0 1"},
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.in)) << c.in;
        EXPECT_EQ(pos.Fen(), c.out) << c.in;
        EXPECT_TRUE(pos.IsOk()) << c.in;
    }
}

TEST(StrongPosition, RefusesUnsoundTextsAndStaysAsItWas) {
    const char* refused[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",                 // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",        // bad side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",                 // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",        // nine files
        "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",        // bad letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx -",        // bad right
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9",       // bad square
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",    // bad clock
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0",    // move number 0
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x",  // seven fields
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",      // a king missing
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq - 0 1",      // two kings
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                              // pawn on rank 8
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                              // pawn on rank 1
        "4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",                      // more than promotions
        "4k3/8/8/8/8/8/8/4K2r b - - 0 1",  // White, not to move, in check
    };
    for (const char* fen : refused) {
        Position pos;
        ASSERT_TRUE(pos.SetFen("8/8/8/4k3/8/8/8/R3K3 w Q - 5 9"));
        EXPECT_FALSE(pos.SetFen(fen)) << fen;
        EXPECT_EQ(pos.Fen(), "8/8/8/4k3/8/8/8/R3K3 w Q - 5 9") << fen;
    }
}

// The key, pawn key, material sum and phase kept by the piece routines
// equal those of the same position set up afresh from its FEN, at every
// position of random games (transpositions reach the same key whatever the
// road), and every undo restores the position exactly.
TEST(StrongPosition, IncrementalStateMatchesAFreshSetupAndUndoRestoresIt) {
    int positions = 0;
    for (std::size_t f = 0; f < kPerftSuiteFens.size(); f++) {
        PlayRandomGames(kPerftSuiteFens[f], 6, 160, 1000 + f, [&](Position& pos, Move m) {
            std::string why;
            ASSERT_TRUE(pos.IsOk(&why)) << why << " " << pos.Fen();
            Position fresh;
            ASSERT_TRUE(fresh.SetFen(pos.Fen())) << pos.Fen();
            EXPECT_EQ(fresh.GetKey(), pos.GetKey()) << pos.Fen();
            EXPECT_EQ(fresh.PawnKey(), pos.PawnKey()) << pos.Fen();
            EXPECT_EQ(fresh.PsqScore(), pos.PsqScore()) << pos.Fen();
            EXPECT_EQ(fresh.Phase(), pos.Phase()) << pos.Fen();
            EXPECT_EQ(fresh.Checkers(), pos.Checkers()) << pos.Fen();
            EXPECT_EQ(fresh.Pinned(), pos.Pinned()) << pos.Fen();
            positions++;
            if (!m) return;
            // Every legal move is made and taken back before the game goes on.
            const std::string before = pos.Fen();
            for (const ScoredMove& s : MoveList(pos)) {
                pos.DoMove(s.move);
                ASSERT_TRUE(pos.IsOk(&why))
                    << why << " after " << MoveToUci(s.move) << " in " << before;
                pos.UndoMove(s.move);
                ASSERT_EQ(pos.Fen(), before) << MoveToUci(s.move);
                ASSERT_EQ(pos.GetKey(), fresh.GetKey()) << MoveToUci(s.move) << " in " << before;
            }
            if (!pos.InCheck()) {
                pos.DoNullMove();
                ASSERT_TRUE(pos.IsOk(&why)) << why;
                pos.UndoNullMove();
                ASSERT_EQ(pos.GetKey(), fresh.GetKey());
            }
        });
    }
    EXPECT_GT(positions, 3000);
}

TEST(StrongPosition, MovesTakeTheirKindFromTheBoard) {
    struct Case {
        const char* fen;
        const char* move;
        const char* after;  // empty when the move is refused
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", "r3k2r/8/8/8/8/8/7R/R3K3 b Qkq - 1 1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8", ""},   // a promotion needs its piece
        {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "b2b3q", ""},  // and nothing else takes one
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", ""},    // no right
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", "e1f1", ""},    // into check
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e3", ""},     // not how a king moves
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", ""},       // not a move
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "0000", ""},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e8e7", ""},  // not the side to move's piece
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.fen)) << c.fen;
        const Move m = pos.ParseMove(c.move);
        if (!*c.after) {
            EXPECT_FALSE(m) << c.fen << " " << c.move;
            continue;
        }
        ASSERT_TRUE(m) << c.fen << " " << c.move;
        EXPECT_EQ(MoveToUci(m), c.move);
        pos.DoMove(m);
        EXPECT_EQ(pos.Fen(), c.after) << c.fen << " " << c.move;
        pos.UndoMove(m);
        EXPECT_EQ(pos.Fen(), c.fen);
    }
}

TEST(StrongPosition, RepetitionsCountAcrossTheGameBackToTheLastIrreversibleMove) {
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    Position pos;
    ASSERT_TRUE(pos.SetGame("startpos", shuffle));
    EXPECT_TRUE(pos.IsRepetition());
    EXPECT_EQ(pos.Rule50(), 4);

    // Three moves of the shuffle come back to no earlier position; after a
    // pawn move the shuffle counts again from the new position.
    ASSERT_TRUE(pos.SetGame("startpos", {"g1f3", "g8f6", "f3g1"}));
    EXPECT_FALSE(pos.IsRepetition());
    ASSERT_TRUE(
        pos.SetGame("startpos", {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "g8f6", "g1f3", "f6g8"}));
    EXPECT_FALSE(pos.IsRepetition());
    ASSERT_TRUE(pos.PlayGameMove("f3g1"));
    EXPECT_TRUE(pos.IsRepetition());

    // The search's moves continue the game's stack; a null move cuts it.
    ASSERT_TRUE(pos.SetGame("startpos", {"g1f3", "g8f6", "f3g1"}));
    const Move back = pos.ParseMove("f6g8");
    pos.DoMove(back);
    EXPECT_TRUE(pos.IsRepetition());
    pos.UndoMove(back);
    pos.DoNullMove();
    EXPECT_FALSE(pos.IsRepetition());
    pos.UndoNullMove();

    // A refused move stops the game where it was.
    EXPECT_FALSE(pos.SetGame("startpos", {"e2e4", "e7e5", "e4e5"}));
    EXPECT_EQ(pos.Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

// A game longer than the stack's room for game positions keeps going: the
// positions that can no longer repeat are dropped, those that can are kept.
TEST(StrongPosition, LongGamesKeepTheirRepeatablePositions) {
    std::vector<std::string> moves = {"e2e4", "e7e5"};
    for (int i = 0; i < 400; i++)
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) moves.push_back(m);
    Position pos;
    ASSERT_TRUE(pos.SetGame("startpos", moves));
    EXPECT_EQ(pos.GamePly(), 1602);
    EXPECT_EQ(pos.Rule50(), 1600);
    EXPECT_TRUE(pos.IsRepetition());
    ASSERT_TRUE(pos.PlayGameMove("d2d4"));
    for (const char* m : {"g8f6", "g1f3", "f6g8", "f3g1"}) {
        EXPECT_FALSE(pos.IsRepetition()) << m;
        ASSERT_TRUE(pos.PlayGameMove(m));
    }
    EXPECT_TRUE(pos.IsRepetition());
    EXPECT_TRUE(pos.IsOk());
}

// Static exchange: the exact gain of each exchange is the largest
// threshold it meets. Pieces weigh 100, 320, 330, 500 and 950.
TEST(StrongPosition, StaticExchangeMeetsThresholdsUpToItsGain) {
    struct Case {
        const char* fen;
        const char* move;
        int gain;
    } cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},      // a pawn for nothing
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},      // pawn for pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -850},    // the queen for a pawn
        {"3r2k1/3r4/8/8/8/8/3R4/3R2K1 w - - 0 1", "d2d7", 500},  // the rook behind joins
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},      // en passant
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 850},         // a queen for a pawn
        {"3k4/3p4/8/8/8/8/3R4/3R2K1 w - - 0 1", "d2d7", 100},    // the king may not take back
        {"3k4/3p4/8/8/8/8/3R4/6K1 w - - 0 1", "d2d7", -400},     // the king takes back
        {"r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1g1", 0},       // castling
        {"4k3/8/8/8/8/2n5/8/1N2K3 w - - 0 1", "b1c3", 320},      // knight for knight, no recapture
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.fen)) << c.fen;
        const Move m = pos.ParseMove(c.move);
        ASSERT_TRUE(m) << c.fen << " " << c.move;
        EXPECT_TRUE(pos.SeeGe(m, c.gain)) << c.fen << " " << c.move;
        EXPECT_FALSE(pos.SeeGe(m, c.gain + 1)) << c.fen << " " << c.move;
    }
}

}  // namespace
}  // namespace velmorant::strong::testing
