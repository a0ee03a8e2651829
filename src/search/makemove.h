// The search's own make and unmake: moves of a MoveStack row played on the
// one board and taken back exactly, with both position keys and the castling
// mask carried incrementally. Also the en passant test that decides whether a
// node's keys carry an en passant code, the null-move key change, and the
// append to the game record.
#pragma once

#include <cstdint>

namespace velmorant {

// The two 64-bit position keys of a node.
struct PositionKeys {
    std::uint64_t key1;  // built with HashCodes
    std::uint64_t key2;  // built with HashCodes2
    bool operator==(const PositionKeys&) const = default;
};

// What MakeSearchMove leaves for UnmakeSearchMove; the caller keeps one per
// move it is searching (together with the node's keys, which unmake does not
// restore: the caller copies them back).
struct MoveUndo {
    int moverSlot;      // the moving piece's slot in its own list
    int captured;       // piece code taken on the to-square, -1 when none
    int capturedSlot;   // the taken piece's slot in the opponent's list
    int enPassantSlot;  // slot of a pawn taken en passant, -1 when none
};

// What the child position looks like after MakeSearchMove.
struct ChildState {
    PositionKeys keys;  // the child's keys (without any en passant code of its own)
    int castleMask;     // the child's castling mask
    bool pawnPush;      // a pawn (not promoting) arrived on the mover's seventh rank
};

// Appends a half-move to GameRecord (from and to at index GameLength) and
// advances GameLength.
void RecordMove(int from, int to);

// Whether the side to move may take en passant: the last recorded move put an
// enemy pawn on the fifth (White to move) or fourth (Black to move) rank
// directly beside a pawn of the side. Reads GameRecord, GameLength and Board;
// false with an empty game record.
bool EnPassantPossible(int side);

// Both keys' en passant codes for the side to move and the file of the last
// recorded move's to-square. XOR them into a node's keys to add the code, and
// again to take it out.
PositionKeys EnPassantCode(int side);

// The keys after a null move by side: the side codes swapped and, when the
// node has one, its en passant code removed. The board is not touched.
PositionKeys NullMoveKeys(PositionKeys keys, int side, bool nodeHasEnPassant);

// The second key after entry index of MoveStack row ply is played, as far
// as moving the man and taking the one on its target square change it:
// castling, en passant, promotion, changed castling rights and the node's
// own en passant code are left out. Enough to start loading the child's
// table slot before the move is made; a wrong guess costs one load.
std::uint64_t GuessChildKey2(int ply, int index, std::uint64_t nodeKey2);

// Plays entry index of MoveStack row ply for side, whose node has the given
// keys (including its en passant code when nodeHasEnPassant) and castling mask.
// Moves the piece (and the rook of a castling, the pawn taken en passant, the
// promoted piece), keeps PieceCount, both piece lists, the bit sets of the
// men and FiftyMoveCount in step, writes the captured column of GameRecord
// and appends the move with RecordMove. A king or rook leaving home, or a
// rook taken on its corner, clears those castling bits from the child's mask
// and keys. Fills undo for UnmakeSearchMove and returns the child's keys,
// mask and pawn-push flag.
// Does not test legality: the caller checks its own king afterwards.
ChildState MakeSearchMove(int side, int ply, int index, PositionKeys nodeKeys,
                          bool nodeHasEnPassant, int castleMask, MoveUndo& undo);

// Takes back the move MakeSearchMove (side, ply, index) played: Board, both
// piece lists, the bit sets, PieceCount and GameLength are as before the make.
// The caller restores the keys and FiftyMoveCount itself.
void UnmakeSearchMove(int side, int ply, int index, const MoveUndo& undo);

// What MakeCapture leaves for UnmakeCapture.
struct CaptureUndo {
    int moverSlot;  // the moving piece's slot in its own list
    int taken;      // piece code on the to-square, EMPTY when none
    int takenSlot;  // the taken piece's slot in the opponent's list
};

// The quiescence search's make of entry index of row ply (a capture or a
// promotion, never en passant or castling) for side: the piece moves, a
// promotion replaces the pawn, and Board, both piece lists, the bit sets and
// PieceCount follow; the move continues the game record. No keys, castling
// mask, fifty-move count or captured column: the quiescence search reads
// none of them. The piece taken must not be a king.
void MakeCapture(int side, int ply, int index, CaptureUndo& undo);

// Takes back the move MakeCapture played, exactly.
void UnmakeCapture(int side, int ply, int index, const CaptureUndo& undo);

}  // namespace velmorant
