// Positions from random legal games, played with the strong core's own
// generator from a seeded random source: the same positions on every run.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "strong/movegen.h"
#include "strong/position.h"

namespace velmorant::strong::testing {

// Positions rich in castling, en passant and promotions, besides the start.
inline const std::vector<std::string> kPerftSuiteFens = {
    Position::kStartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
};

// Calls visit(position, move) for every move of `games` random games of up
// to `plies` half-moves from fen, before the move is played, and
// visit(position, Move::None()) at each game's last position.
template <typename Visit>
void PlayRandomGames(const std::string& fen, int games, int plies, std::uint64_t seed,
                     Visit visit) {
    std::mt19937_64 rng(seed);
    for (int g = 0; g < games; g++) {
        Position pos;
        pos.SetFen(fen);
        for (int ply = 0; ply < plies; ply++) {
            MoveList moves(pos);
            if (moves.Size() == 0) break;
            const Move m = moves.begin()[rng() % moves.Size()].move;
            visit(pos, m);
            pos.DoMove(m);
        }
        visit(pos, Move::None());
    }
}

}  // namespace velmorant::strong::testing
