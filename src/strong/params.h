// The evaluation's weights: one table of named parameters, each a
// middlegame and endgame pair S(mg, eg) in centipawns, blended by the game
// phase. Everything the evaluation knows is a number here, so that a tuner
// can grow it without touching the code that reads it.
#pragma once

#include "strong/types.h"

namespace velmorant::strong {

struct EvalParams {
    // Material by piece type (the king has none).
    Score pieceValue[kPieceTypes];
    // Piece-square values by type, written as White sees the board: the
    // first row of each table is the eighth rank, the last the first.
    Score pieceSquare[kPieceTypes][kSquares];

    // Mobility by the number of safe squares a piece reaches: squares not
    // held by its own pawns or king and not attacked by enemy pawns.
    Score knightMobility[9];
    Score bishopMobility[14];
    Score rookMobility[15];
    Score queenMobility[28];

    // Pawn structure.
    Score passedPawn[8];  // by the pawn's rank seen from its own side
    Score doubledPawn;    // each pawn with another of its colour ahead on its file
    Score isolatedPawn;   // each pawn without a pawn of its colour on a neighbouring file

    // Pieces.
    Score bishopPair;
    Score rookOpenFile;      // no pawn at all on the rook's file
    Score rookSemiOpenFile;  // no pawn of its own colour on the rook's file

    // King safety.
    Score pawnShield;                   // each own pawn on the three files around the king, one
                                        // or two ranks ahead of it
    Score kingZoneAttack[kPieceTypes];  // each square next to the enemy king a piece attacks

    Score tempo;  // the side to move's initiative
};

// Game phase: what each piece type weighs toward the middlegame. The full
// set of pieces weighs kPhaseMax; fewer pieces blend toward the endgame.
inline constexpr int kPhaseWeight[kPieceTypes] = {0, 0, 1, 1, 2, 4, 0};
constexpr int kPhaseMax = 24;

// clang-format off
inline constexpr EvalParams kParams = {
    .pieceValue = {
        S(0, 0), S(82, 104), S(330, 300), S(345, 320), S(470, 540), S(1000, 990), S(0, 0),
    },
    .pieceSquare = {
        {},
        {   // pawn
            S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0),
            S( 20, 60), S( 25, 60), S( 30, 55), S( 35, 50), S( 35, 50), S( 30, 55), S( 25, 60), S( 20, 60),
            S(  8, 35), S( 12, 35), S( 18, 30), S( 25, 25), S( 25, 25), S( 18, 30), S( 12, 35), S(  8, 35),
            S(  0, 18), S(  5, 16), S( 10, 12), S( 22, 10), S( 22, 10), S( 10, 12), S(  5, 16), S(  0, 18),
            S( -5,  8), S(  0,  6), S(  5,  4), S( 18,  2), S( 18,  2), S(  5,  4), S(  0,  6), S( -5,  8),
            S( -5,  2), S( -2,  2), S(  0,  0), S(  6,  0), S(  6,  0), S( -4,  0), S( -2,  2), S( -5,  2),
            S( -6,  0), S(  2,  0), S(  0,  0), S(-12,  0), S(-12,  0), S( 10,  0), S( 12,  0), S( -6,  0),
            S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0),
        },
        {   // knight
            S(-60,-50), S(-35,-35), S(-25,-25), S(-20,-20), S(-20,-20), S(-25,-25), S(-35,-35), S(-60,-50),
            S(-35,-30), S(-15,-15), S(  0, -5), S(  5,  0), S(  5,  0), S(  0, -5), S(-15,-15), S(-35,-30),
            S(-20,-20), S(  5, -5), S( 15,  5), S( 20, 10), S( 20, 10), S( 15,  5), S(  5, -5), S(-20,-20),
            S(-15,-15), S( 10,  0), S( 20, 10), S( 25, 15), S( 25, 15), S( 20, 10), S( 10,  0), S(-15,-15),
            S(-15,-15), S(  5,  0), S( 15, 10), S( 20, 15), S( 20, 15), S( 15, 10), S(  5,  0), S(-15,-15),
            S(-20,-20), S(  5, -5), S( 12,  0), S( 12,  5), S( 12,  5), S( 12,  0), S(  5, -5), S(-20,-20),
            S(-30,-30), S(-15,-15), S(  0, -5), S(  5,  0), S(  5,  0), S(  0, -5), S(-15,-15), S(-30,-30),
            S(-55,-45), S(-25,-35), S(-20,-25), S(-20,-20), S(-20,-20), S(-20,-25), S(-25,-35), S(-55,-45),
        },
        {   // bishop
            S(-20,-15), S(-10,-10), S(-10,-10), S(-10, -8), S(-10, -8), S(-10,-10), S(-10,-10), S(-20,-15),
            S(-10,-10), S(  0, -4), S(  0, -2), S(  0,  0), S(  0,  0), S(  0, -2), S(  0, -4), S(-10,-10),
            S(-10, -8), S(  0, -2), S(  5,  2), S( 10,  4), S( 10,  4), S(  5,  2), S(  0, -2), S(-10, -8),
            S( -8, -6), S(  8,  0), S(  8,  4), S( 12,  6), S( 12,  6), S(  8,  4), S(  8,  0), S( -8, -6),
            S( -8, -6), S(  4,  0), S( 12,  4), S( 12,  6), S( 12,  6), S( 12,  4), S(  4,  0), S( -8, -6),
            S(-10, -8), S( 10, -2), S( 10,  2), S( 10,  4), S( 10,  4), S( 10,  2), S( 10, -2), S(-10, -8),
            S(-10,-10), S( 12, -4), S(  2, -2), S(  4,  0), S(  4,  0), S(  2, -2), S( 12, -4), S(-10,-10),
            S(-20,-15), S(-10,-10), S(-14,-10), S(-10, -8), S(-10, -8), S(-14,-10), S(-10,-10), S(-20,-15),
        },
        {   // rook
            S(  5,  8), S(  8,  8), S(  8,  8), S( 10,  8), S( 10,  8), S(  8,  8), S(  8,  8), S(  5,  8),
            S( 15, 10), S( 20, 10), S( 20, 10), S( 20, 10), S( 20, 10), S( 20, 10), S( 20, 10), S( 15, 10),
            S( -5,  4), S(  0,  4), S(  0,  4), S(  0,  4), S(  0,  4), S(  0,  4), S(  0,  4), S( -5,  4),
            S( -5,  2), S(  0,  2), S(  0,  2), S(  0,  2), S(  0,  2), S(  0,  2), S(  0,  2), S( -5,  2),
            S( -5,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S(  0,  0), S( -5,  0),
            S( -8, -2), S( -2, -2), S(  0, -2), S(  0, -2), S(  0, -2), S(  0, -2), S( -2, -2), S( -8, -2),
            S(-10, -4), S( -4, -4), S(  0, -4), S(  0, -4), S(  0, -4), S(  0, -4), S( -4, -4), S(-10, -4),
            S( -4, -6), S( -2, -4), S(  2, -2), S(  8, -2), S(  8, -2), S(  4, -2), S( -2, -4), S( -4, -6),
        },
        {   // queen
            S(-20,-20), S(-10,-10), S(-10, -8), S( -5, -5), S( -5, -5), S(-10, -8), S(-10,-10), S(-20,-20),
            S(-10,-10), S(-10,  0), S(  0,  2), S(  0,  5), S(  0,  5), S(  0,  2), S(-10,  0), S(-10,-10),
            S(-10, -8), S(  0,  2), S(  5,  8), S(  5, 10), S(  5, 10), S(  5,  8), S(  0,  2), S(-10, -8),
            S( -5, -5), S(  0,  5), S(  5, 10), S(  5, 15), S(  5, 15), S(  5, 10), S(  0,  5), S( -5, -5),
            S( -5, -5), S(  0,  5), S(  5, 10), S(  5, 15), S(  5, 15), S(  5, 10), S(  0,  5), S( -5, -5),
            S(-10, -8), S(  5,  2), S(  5,  8), S(  5, 10), S(  5, 10), S(  5,  8), S(  0,  2), S(-10, -8),
            S(-10,-10), S(  0,  0), S(  5,  2), S(  0,  5), S(  0,  5), S(  0,  2), S(  0,  0), S(-10,-10),
            S(-20,-20), S(-10,-10), S(-10, -8), S(  0, -5), S( -5, -5), S(-10, -8), S(-10,-10), S(-20,-20),
        },
        {   // king
            S(-40,-60), S(-50,-40), S(-50,-30), S(-60,-20), S(-60,-20), S(-50,-30), S(-50,-40), S(-40,-60),
            S(-40,-30), S(-50,-15), S(-50, -5), S(-60,  0), S(-60,  0), S(-50, -5), S(-50,-15), S(-40,-30),
            S(-40,-30), S(-50, -5), S(-50, 20), S(-60, 30), S(-60, 30), S(-50, 20), S(-50, -5), S(-40,-30),
            S(-40,-30), S(-50, -5), S(-50, 30), S(-60, 40), S(-60, 40), S(-50, 30), S(-50, -5), S(-40,-30),
            S(-30,-30), S(-40, -5), S(-40, 30), S(-50, 40), S(-50, 40), S(-40, 30), S(-40, -5), S(-30,-30),
            S(-15,-30), S(-25, -5), S(-25, 20), S(-30, 30), S(-30, 30), S(-25, 20), S(-25, -5), S(-15,-30),
            S( 15,-35), S( 15,-20), S( -5,  0), S(-20,  0), S(-20,  0), S( -5,  0), S( 15,-20), S( 15,-35),
            S( 15,-55), S( 35,-35), S( 10,-25), S(-10,-25), S(  0,-25), S( 10,-25), S( 35,-35), S( 15,-55),
        },
    },
    .knightMobility = {
        S(-30,-40), S(-18,-26), S( -6,-12), S(  0, -2), S(  6,  6), S( 11, 12), S( 16, 16), S( 20, 19),
        S( 24, 21),
    },
    .bishopMobility = {
        S(-28,-40), S(-16,-26), S( -6,-14), S(  0, -4), S(  6,  3), S( 11,  9), S( 15, 14), S( 18, 18),
        S( 21, 21), S( 23, 24), S( 25, 26), S( 27, 28), S( 29, 29), S( 31, 30),
    },
    .rookMobility = {
        S(-22,-36), S(-14,-20), S( -8, -8), S( -4,  0), S( -1,  6), S(  2, 12), S(  5, 18), S(  8, 23),
        S( 10, 27), S( 12, 31), S( 14, 35), S( 15, 38), S( 16, 40), S( 17, 42), S( 18, 43),
    },
    .queenMobility = {
        S(-15,-30), S(-11,-24), S( -8,-18), S( -5,-12), S( -3, -7), S( -1, -3), S(  1,  1), S(  3,  4),
        S(  5,  7), S(  6, 10), S(  7, 13), S(  8, 16), S(  9, 18), S( 10, 20), S( 11, 22), S( 12, 24),
        S( 13, 26), S( 14, 27), S( 15, 28), S( 16, 29), S( 17, 30), S( 18, 31), S( 19, 32), S( 20, 33),
        S( 21, 34), S( 22, 35), S( 23, 36), S( 24, 37),
    },
    .passedPawn = {
        S(  0,  0), S(  0,  6), S(  2, 10), S(  8, 20), S( 18, 38), S( 35, 65), S( 60,105), S(  0,  0),
    },
    .doubledPawn = S(-8, -20),
    .isolatedPawn = S(-10, -12),
    .bishopPair = S(30, 50),
    .rookOpenFile = S(28, 10),
    .rookSemiOpenFile = S(12, 6),
    .pawnShield = S(12, 0),
    .kingZoneAttack = {S(0, 0), S(0, 0), S(10, 2), S(8, 2), S(12, 2), S(18, 4), S(0, 0)},
    .tempo = S(15, 5),
};
// clang-format on

}  // namespace velmorant::strong
