// Material and piece-square values of every piece on every square, as one
// pair from White's point of view (Black's pieces count negative): the sum
// the position keeps incrementally as pieces are put, removed and moved.
#pragma once

#include "strong/params.h"

namespace velmorant::strong {

struct PieceSquareTable {
    Score value[kPieceCodes][kSquares];
};

inline constexpr PieceSquareTable kPsq = [] {
    PieceSquareTable t{};
    for (int pt = kPawn; pt <= kKing; pt++) {
        for (int sq = 0; sq < kSquares; sq++) {
            // The tables are written rank 8 first: White's square sq is row
            // entry sq ^ 56, and Black's mirrored square is entry sq.
            const Score white = kParams.pieceValue[pt] + kParams.pieceSquare[pt][sq ^ 56];
            const Score black = kParams.pieceValue[pt] + kParams.pieceSquare[pt][sq];
            t.value[MakePiece(kWhite, PieceType(pt))][sq] = white;
            t.value[MakePiece(kBlack, PieceType(pt))][sq] = -black;
        }
    }
    return t;
}();

}  // namespace velmorant::strong
