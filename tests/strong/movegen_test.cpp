// The strong core's move generation: perft against the published figures,
// the classical generator as oracle on positions of random games, the
// pseudo-legality test against the generator, and the staged picker.
#include "strong/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/setup.h"
#include "position_check.h"
#include "random_games.h"
#include "search/perft.h"
#include "strong/movepick.h"

namespace velmorant::strong::testing {
namespace {

TEST(StrongPerft, CountsMatchThePublishedFigures) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t nodes;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, 20},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1, 48},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 1, 14},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3, 2812},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 1, 6},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 2, 264},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 1, 44},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2, 1486},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 1, 46},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 2, 2079},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4, 3894594},
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.fen)) << c.fen;
        EXPECT_EQ(Perft(pos, c.depth), c.nodes) << c.fen << " depth " << c.depth;
    }
}

// ---------------------------------------------------------------------------
// The classical generator as oracle
// ---------------------------------------------------------------------------

// The classical board set up from a FEN text, en passant included: the
// classical generator finds it from the game record's last move, so the
// double step that opened it is entered there, as a game loaded from that
// text would be.
void SetUpClassical(const std::string& fen) {
    FenCounters counters;
    ASSERT_EQ(LoadFenChecked(fen.c_str(), counters), "") << fen;
    RebuildPieceLists();
    CastleFlags = CastleMaskFromRights();
    FiftyMoveCount = 0;
    GameLength = 0;
    if (counters.enPassant >= 0) {
        const int towardPawn = SideToMove == velmorant::kWhite ? -8 : 8;
        GameRecord.from[0] = counters.enPassant - towardPawn;
        GameRecord.to[0] = counters.enPassant + towardPawn;
        GameRecord.captured[0] = -1;
        GameLength = 1;
    }
}

// The classical divide, by root move in coordinate notation.
std::map<std::string, std::uint64_t> ClassicalDivide(int depth) {
    std::map<std::string, std::uint64_t> leaves;
    for (const velmorant::PerftDivision::RootMove& m : velmorant::PerftDivide(depth).moves) {
        std::string text{char('a' + m.from % 8), char('1' + m.from / 8), char('a' + m.to % 8),
                         char('1' + m.to / 8)};
        if (m.kind > 0) text += " nbrq  nbrq"[m.kind];
        leaves[text] = m.leaves;
    }
    return leaves;
}

std::map<std::string, std::uint64_t> StrongDivide(Position& pos, int depth) {
    std::map<std::string, std::uint64_t> leaves;
    for (const PerftEntry& e : PerftDivide(pos, depth)) leaves[MoveToUci(e.move)] = e.leaves;
    return leaves;
}

// Positions of random legal games from the start and from four positions
// rich in castling, en passant and promotions, each divided to depth 3 by
// both generators: every root move and its count must agree. Random games
// seldom leave en passant open, so wherever a double step would open it
// the position after it is compared too. The tally of special root moves
// shows that the positions hold what they should.
TEST(StrongPerft, AgreesWithTheClassicalGeneratorOnRandomGamePositions) {
    velmorant::testing::StartNewGame();
    constexpr int kDepth = 3;
    int positions = 0, castles = 0, enPassants = 0, promotions = 0, checks = 0;
    std::uint64_t leaves = 0;
    auto compare = [&](Position& pos) {
        const std::string fen = pos.Fen();
        SetUpClassical(fen);
        const auto classical = ClassicalDivide(kDepth);
        const auto strong = StrongDivide(pos, kDepth);
        EXPECT_EQ(strong, classical) << fen;
        positions++;
        checks += pos.InCheck();
        for (const ScoredMove& m : MoveList(pos)) {
            castles += m.move.Type() == Move::kCastling;
            enPassants += m.move.Type() == Move::kEnPassant;
            promotions += m.move.Type() == Move::kPromotion;
        }
        for (const auto& [move, count] : strong) leaves += count;
    };
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t f = 0; f < kPerftSuiteFens.size(); f++) {
        int ply = 0;
        PlayRandomGames(kPerftSuiteFens[f], 18, 72, 7 + f, [&](Position& pos, Move) {
            // Every third position of a game.
            if (ply++ % 3 != 0) return;
            compare(pos);
            for (const ScoredMove& m : MoveList(pos)) {
                const int step = m.move.To() - m.move.From();
                if (TypeOf(pos.MovedPiece(m.move)) != kPawn || (step != 16 && step != -16))
                    continue;
                pos.DoMove(m.move);
                const bool open = pos.EpSquare() != kNoSquare;
                if (open) compare(pos);
                pos.UndoMove(m.move);
                if (open) break;
            }
        });
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d positions, %llu leaves each way, %.1f s\n", positions,
                static_cast<unsigned long long>(leaves), seconds);
    std::printf("root moves: %d castling, %d en passant, %d promotions; %d in check\n", castles,
                enPassants, promotions, checks);
    EXPECT_GE(positions, 2000);
    EXPECT_GE(castles, 200);
    EXPECT_GE(enPassants, 200);
    EXPECT_GE(promotions, 300);
    EXPECT_GE(checks, 100);
}

// ---------------------------------------------------------------------------
// Pseudo-legality
// ---------------------------------------------------------------------------

std::set<std::uint16_t> Generated(const Position& pos,
                                  ScoredMove* (*gen)(const Position&, ScoredMove*)) {
    ScoredMove moves[kMaxMoves];
    ScoredMove* end = gen(pos, moves);
    std::set<std::uint16_t> raw;
    for (ScoredMove* m = moves; m != end; ++m)
        EXPECT_TRUE(raw.insert(m->move.Raw()).second) << "twice: " << MoveToUci(m->move);
    return raw;
}

// Every one of the 65536 move codes is pseudo-legal exactly when the
// generator makes it, on positions of random games (in check among them);
// captures and quiets split the moves by IsTactical.
TEST(StrongMoveGen, PseudoLegalityTestAcceptsExactlyTheGeneratedMoves) {
    int positions = 0, inCheck = 0;
    for (std::size_t f = 0; f < kPerftSuiteFens.size(); f++) {
        int ply = 0;
        PlayRandomGames(kPerftSuiteFens[f], 4, 80, 50 + f, [&](Position& pos, Move) {
            if (ply++ % 8 != 0 && !pos.InCheck() && pos.EpSquare() == kNoSquare) return;
            positions++;
            inCheck += pos.InCheck();
            const std::set<std::uint16_t> all = Generated(pos, Generate<kGenAll>);
            for (unsigned raw = 0; raw < 65536; raw++) {
                const Move m{std::uint16_t(raw)};
                ASSERT_EQ(pos.IsPseudoLegal(m), all.count(raw) == 1)
                    << MoveToUci(m) << " kind " << (raw >> 14) << " in " << pos.Fen();
            }
            if (pos.InCheck()) return;
            const std::set<std::uint16_t> captures = Generated(pos, Generate<kGenCaptures>);
            const std::set<std::uint16_t> quiets = Generated(pos, Generate<kGenQuiets>);
            EXPECT_EQ(captures.size() + quiets.size(), all.size()) << pos.Fen();
            for (std::uint16_t raw : captures) EXPECT_TRUE(pos.IsTactical(Move(raw)));
            for (std::uint16_t raw : quiets) EXPECT_FALSE(pos.IsTactical(Move(raw)));
        });
    }
    EXPECT_GE(positions, 150);
    EXPECT_GE(inCheck, 20);
}

// ---------------------------------------------------------------------------
// The staged picker
// ---------------------------------------------------------------------------

// A picker hands out every pseudo-legal move exactly once, whatever table
// move and killers it is given (those of other positions too): the table
// move first when it is pseudo-legal, then the captures that lose no
// material by most valuable victim, then the killers, then the quiet moves
// by history, and last the captures that lose material.
TEST(StrongMovePicker, YieldsEveryMoveOnceInItsStages) {
    HistoryTable history{};
    std::vector<Move> seen;  // moves of earlier positions, as foreign candidates
    int positions = 0;
    std::uint64_t draw = 12345;
    auto pick = [&draw](const std::vector<Move>& from) {
        draw = draw * 6364136223846793005ULL + 1442695040888963407ULL;
        return from.empty() ? Move::None() : from[(draw >> 33) % from.size()];
    };
    for (std::size_t f = 0; f < kPerftSuiteFens.size(); f++) {
        PlayRandomGames(kPerftSuiteFens[f], 4, 100, 90 + f, [&](Position& pos, Move played) {
            positions++;
            const Color us = pos.SideToMove();
            std::vector<Move> own;
            for (const ScoredMove& m : MoveList(pos)) {
                own.push_back(m.move);
                history.Update(us, m.move, int(m.move.Raw() % 97) * 37 - 1800);
            }
            const std::set<std::uint16_t> all = Generated(pos, Generate<kGenAll>);
            for (int trial = 0; trial < 4; trial++) {
                const Move tt = pick(trial % 2 ? own : seen);
                const Move killers[2] = {pick(seen), pick(trial < 2 ? own : seen)};
                MovePicker picker(pos, tt, killers, history);
                std::vector<Move> order;
                for (Move m; (m = picker.Next());) order.push_back(m);

                std::set<std::uint16_t> yielded;
                for (Move m : order)
                    EXPECT_TRUE(yielded.insert(m.Raw()).second) << "twice: " << MoveToUci(m);
                ASSERT_EQ(yielded, all) << pos.Fen();
                if (pos.IsPseudoLegal(tt)) {
                    EXPECT_EQ(order.front(), tt) << pos.Fen();
                }
                if (pos.InCheck()) continue;

                // After the table move: captures by falling victim value,
                // then quiet moves, which killers lead, then losing captures.
                std::size_t i = order.front() == tt ? 1 : 0;
                int lastVictim = 99;
                for (; i < order.size() && pos.IsTactical(order[i]) && pos.SeeGe(order[i], 0); i++) {
                    const int taken = order[i].Type() == Move::kEnPassant
                                          ? kPawn
                                          : TypeOf(pos.PieceOn(order[i].To()));
                    const int victim = order[i].Type() == Move::kPromotion ? kQueen + taken : taken;
                    EXPECT_LE(victim, lastVictim) << MoveToUci(order[i]) << " in " << pos.Fen();
                    lastVictim = victim;
                }
                std::size_t quietEnd = i;
                while (quietEnd < order.size() && !pos.IsTactical(order[quietEnd])) quietEnd++;
                for (std::size_t k = quietEnd; k < order.size(); k++)
                    EXPECT_TRUE(pos.IsTactical(order[k]) && !pos.SeeGe(order[k], 0))
                        << MoveToUci(order[k]) << " in " << pos.Fen();
                for (Move k : killers) {
                    if (k && k != tt && all.count(k.Raw()) && !pos.IsTactical(k)) {
                        EXPECT_LT(std::find(order.begin(), order.end(), k) - order.begin(),
                                  std::ptrdiff_t(i + 2))
                            << MoveToUci(k) << " in " << pos.Fen();
                    }
                }
                int lastHistory = 1 << 30;
                for (std::size_t k = i; k < quietEnd; k++) {
                    if (order[k] == killers[0] || order[k] == killers[1]) continue;
                    EXPECT_LE(history.Get(us, order[k]), lastHistory) << pos.Fen();
                    lastHistory = history.Get(us, order[k]);
                }
            }

            // The quiescence picker: captures and queen promotions, every
            // evasion in check.
            const Move tt = pick(own);
            MovePicker quiescence(pos, tt, history);
            std::set<std::uint16_t> yielded;
            for (Move m; (m = quiescence.Next());)
                EXPECT_TRUE(yielded.insert(m.Raw()).second) << "twice: " << MoveToUci(m);
            EXPECT_EQ(yielded, pos.InCheck() ? all : Generated(pos, Generate<kGenCaptures>))
                << pos.Fen();
            if (played) seen.push_back(played);
        });
    }
    EXPECT_GT(positions, 1000);
}

}  // namespace
}  // namespace velmorant::strong::testing
