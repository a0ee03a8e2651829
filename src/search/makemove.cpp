#include "search/makemove.h"

#include "board/board.h"
#include "board/hash.h"

namespace velmorant {

namespace {

// Both keys' codes of a piece on a square.
inline PositionKeys PieceKeys(int code, int square) {
    int index = code * 64 + square;
    return {HashCodes[index], HashCodes2[index]};
}

inline void Toggle(PositionKeys& keys, PositionKeys codes) {
    keys.key1 ^= codes.key1;
    keys.key2 ^= codes.key2;
}

// Both keys change by the same castling codes.
inline void ToggleCastle(PositionKeys& keys, int oldMask, int newMask) {
    std::uint64_t change = CastleCodes[oldMask] ^ CastleCodes[newMask];
    keys.key1 ^= change;
    keys.key2 ^= change;
}

// The move at an entry of a row of the move stack, and the piece lists of
// the side that plays it and of its opponent: where every make and unmake
// below starts.
struct RowMove {
    int from, to, kind;
    bool black;
    int colour;
    int ownPawn;
    int* ownList;
    int* enemyList;
};

inline RowMove RowMoveAt(int side, int ply, int index) {
    const bool black = side != 0;
    return {MoveStack.from[ply][index],
            MoveStack.to[ply][index],
            MoveStack.kind[ply][index],
            black,
            black ? kBlack : kWhite,
            black ? BPAWN : WPAWN,
            black ? BPieceList : WPieceList,
            black ? WPieceList : BPieceList};
}

// The bit of a square in the sets of the men.
inline std::uint64_t Bit(int square) {
    return std::uint64_t{1} << square;
}

// Moves a man of a colour between two squares of its sets.
inline void ShiftBits(int colour, int code, int from, int to) {
    const std::uint64_t change = Bit(from) | Bit(to);
    PieceBits[code] ^= change;
    MenBits[colour] ^= change;
}

// Moves a man (the mover, or the rook a castling moves) to a square emptied
// of any captured man, on the board, in its list and in the sets.
inline void Shift(int* list, int colour, int from, int to) {
    const int code = Board[from];
    list[SquareSlot[from]] = to;
    SquareSlot[to] = SquareSlot[from];
    Board[to] = code;
    Board[from] = EMPTY;
    ShiftBits(colour, code, from, to);
}

// The castling bits a rook's corner square stands for, as the mask that
// keeps the others (15 for any other square).
inline int CornerKeepMask(int square) {
    switch (square) {
        case H1:
            return 14;
        case A1:
            return 13;
        case H8:
            return 11;
        case A8:
            return 7;
        default:
            return 15;
    }
}

}  // namespace

void RecordMove(int from, int to) {
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameLength++;
}

bool EnPassantPossible(int side) {
    int left, arrived;
    if (!LastHalfMove(left, arrived)) return false;
    const int own = side ? BPAWN : WPAWN;
    const int enemy = side ? WPAWN : BPAWN;
    if (Board[arrived] != enemy || RankOf(arrived) != (side ? 3 : 4)) return false;
    const int file = FileOf(arrived);
    return (file != 0 && Board[arrived - 1] == own) || (file != 7 && Board[arrived + 1] == own);
}

PositionKeys EnPassantCode(int side) {
    const int s = side ? kBlack : kWhite;
    int left, arrived;
    LastHalfMove(left, arrived);
    const int file = FileOf(arrived);
    return {EnPassantCodes[s][0][file], EnPassantCodes[s][1][file]};
}

PositionKeys NullMoveKeys(PositionKeys keys, int side, bool nodeHasEnPassant) {
    std::uint64_t sides = SideCodes[kWhite] ^ SideCodes[kBlack];
    keys.key1 ^= sides;
    keys.key2 ^= sides;
    if (nodeHasEnPassant) Toggle(keys, EnPassantCode(side));
    return keys;
}

std::uint64_t GuessChildKey2(int ply, int index, std::uint64_t nodeKey2) {
    const int from = MoveStack.from[ply][index], to = MoveStack.to[ply][index];
    const int mover = Board[from], victim = Board[to];
    std::uint64_t key = nodeKey2 ^ SideCodes[kWhite] ^ SideCodes[kBlack];
    key ^= PieceKeys(mover, from).key2 ^ PieceKeys(mover, to).key2;
    if (victim != EMPTY) key ^= PieceKeys(victim, to).key2;
    return key;
}

ChildState MakeSearchMove(int side, int ply, int index, PositionKeys nodeKeys,
                          bool nodeHasEnPassant, int castleMask, MoveUndo& undo) {
    const auto [from, to, kind, black, colour, ownPawn, ownList, enemyList] =
        RowMoveAt(side, ply, index);
    const int mover = Board[from];

    ChildState child{nodeKeys, castleMask, false};
    int mask = castleMask;
    undo.captured = -1;
    undo.enPassantSlot = -1;

    // 1. The fifty-move count restarts on a pawn move (and on a capture).
    FiftyMoveCount = (mover == WPAWN || mover == BPAWN) ? 0 : FiftyMoveCount + 1;

    // 2. Nothing captured unless found below.
    GameRecord.captured[GameLength] = -1;

    // 3. Capture on the to-square. A rook taken on its corner takes that
    // castling right with it, so no later rook on the corner can castle.
    const int victim = Board[to];
    if (victim != EMPTY) {
        PieceCount[victim]--;
        GameRecord.captured[GameLength] = victim;
        FiftyMoveCount = 0;
        undo.captured = victim;
        undo.capturedSlot = SquareSlot[to];
        enemyList[undo.capturedSlot] = kSlotCaptured;
        ToggleMan(victim, to);
        Toggle(child.keys, PieceKeys(victim, to));
        if (victim == WROOK || victim == BROOK) mask &= CornerKeepMask(to);
    }

    // 4. En passant: the taken pawn stands behind the target square.
    if (kind == kEnPassant) {
        const int taken = black ? to + 8 : to - 8;
        const int enemyPawn = black ? WPAWN : BPAWN;
        undo.enPassantSlot = SquareSlot[taken];
        enemyList[undo.enPassantSlot] = kSlotCaptured;
        PieceCount[enemyPawn]--;
        Board[taken] = EMPTY;
        ToggleMan(enemyPawn, taken);
        Toggle(child.keys, PieceKeys(enemyPawn, taken));
    }

    // 5. Castling rights, and the rook of a castling. A king move gives up
    // both of its side's rights, a rook leaving its corner that side's one.
    if (mover == BKING) {
        if (castleMask & 12) {
            mask &= 3;
            if (from == E8 && to == G8) {
                Shift(ownList, colour, H8, F8);
                Toggle(child.keys, PieceKeys(BROOK, H8));
                Toggle(child.keys, PieceKeys(BROOK, F8));
            } else if (from == E8 && to == C8) {
                Shift(ownList, colour, A8, D8);
                Toggle(child.keys, PieceKeys(BROOK, A8));
                Toggle(child.keys, PieceKeys(BROOK, D8));
            }
        }
    } else if (mover == WKING) {
        if (castleMask & 3) {
            mask &= 12;
            if (from == E1 && to == G1) {
                Shift(ownList, colour, H1, F1);
                Toggle(child.keys, PieceKeys(WROOK, H1));
                Toggle(child.keys, PieceKeys(WROOK, F1));
            } else if (from == E1 && to == C1) {
                Shift(ownList, colour, A1, D1);
                Toggle(child.keys, PieceKeys(WROOK, A1));
                Toggle(child.keys, PieceKeys(WROOK, D1));
            }
        }
    } else if (mover == WROOK || mover == BROOK) {
        mask &= CornerKeepMask(from);
    }
    if (mask != castleMask) {
        ToggleCastle(child.keys, castleMask, mask);
        child.castleMask = mask;
    }

    // 6. The node's en passant right does not pass to the child.
    if (nodeHasEnPassant) Toggle(child.keys, EnPassantCode(side));

    // 7. The move itself; a captured piece's slot was marked in step 3.
    undo.moverSlot = SquareSlot[from];
    Shift(ownList, colour, from, to);

    // 8. The piece leaves from and arrives on to; the other side moves next.
    Toggle(child.keys, PieceKeys(mover, from));
    Toggle(child.keys, PieceKeys(mover, to));
    std::uint64_t sides = SideCodes[kWhite] ^ SideCodes[kBlack];
    child.keys.key1 ^= sides;
    child.keys.key2 ^= sides;

    // 9. Promotion replaces the pawn; otherwise note a pawn reaching its
    // seventh rank.
    if (kind > 0) {
        Toggle(child.keys, PieceKeys(mover, to));
        Toggle(child.keys, PieceKeys(kind, to));
        PieceCount[ownPawn]--;
        PieceCount[kind]++;
        Board[to] = kind;
        PieceBits[ownPawn] ^= Bit(to);
        PieceBits[kind] ^= Bit(to);
    } else if (mover == ownPawn) {
        child.pawnPush = black ? (to >= A2 && to <= H2) : (to >= A7 && to <= H7);
    }

    // 10. The move continues the game record.
    RecordMove(from, to);
    return child;
}

void UnmakeSearchMove(int side, int ply, int index, const MoveUndo& undo) {
    const auto [from, to, kind, black, colour, ownPawn, ownList, enemyList] =
        RowMoveAt(side, ply, index);

    // 1. The piece (the promoted one after a promotion) goes back.
    const int mover = Board[to];
    ownList[undo.moverSlot] = from;
    SquareSlot[from] = undo.moverSlot;
    Board[from] = mover;
    Board[to] = EMPTY;
    ShiftBits(colour, mover, to, from);

    // 2. The move leaves the game record.
    GameLength--;

    // 3. A pawn taken en passant returns behind the target square.
    if (kind == kEnPassant) {
        const int taken = black ? to + 8 : to - 8;
        const int enemyPawn = black ? WPAWN : BPAWN;
        enemyList[undo.enPassantSlot] = taken;
        SquareSlot[taken] = undo.enPassantSlot;
        PieceCount[enemyPawn]++;
        Board[taken] = enemyPawn;
        ToggleMan(enemyPawn, taken);
    }

    // 4. A promoted piece turns back into the pawn.
    if (kind > 0) {
        PieceCount[kind]--;
        Board[from] = ownPawn;
        PieceBits[kind] ^= Bit(from);
        PieceBits[ownPawn] ^= Bit(from);
        PieceCount[ownPawn]++;
    }

    // 5. The rook of a castling goes back to its corner.
    const int king = black ? BKING : WKING;
    const int flip = black ? 56 : 0;
    if (Board[from] == king && from == (E1 ^ flip)) {
        if (to == (G1 ^ flip))
            Shift(ownList, colour, F1 ^ flip, H1 ^ flip);
        else if (to == (C1 ^ flip))
            Shift(ownList, colour, D1 ^ flip, A1 ^ flip);
    }

    // 6. A captured piece returns to its square and its slot.
    if (undo.captured >= 0) {
        PieceCount[undo.captured]++;
        Board[to] = undo.captured;
        ToggleMan(undo.captured, to);
        GameRecord.captured[GameLength + 1] = -1;
        enemyList[undo.capturedSlot] = to;
        SquareSlot[to] = undo.capturedSlot;
    }
}

void MakeCapture(int side, int ply, int index, CaptureUndo& undo) {
    const auto [from, to, kind, black, colour, ownPawn, ownList, enemyList] =
        RowMoveAt(side, ply, index);
    const int mover = Board[from];

    // 1. The piece taken leaves the board, its slot and the counts.
    undo.taken = Board[to];
    undo.takenSlot = -1;
    if (undo.taken != EMPTY) {
        PieceCount[undo.taken]--;
        undo.takenSlot = SquareSlot[to];
        enemyList[undo.takenSlot] = kSlotCaptured;
        ToggleMan(undo.taken, to);
    }

    // 2. The piece moves.
    undo.moverSlot = SquareSlot[from];
    Shift(ownList, colour, from, to);

    // 3. A promotion replaces the pawn.
    if (kind > 0) {
        PieceCount[kind]++;
        PieceCount[mover]--;
        Board[to] = kind;
        PieceBits[mover] ^= Bit(to);
        PieceBits[kind] ^= Bit(to);
    }

    // 4. The move continues the game record.
    RecordMove(from, to);
}

void UnmakeCapture(int side, int ply, int index, const CaptureUndo& undo) {
    const auto [from, to, kind, black, colour, ownPawn, ownList, enemyList] =
        RowMoveAt(side, ply, index);

    // 1. The piece goes back, a promoted one as the pawn it was.
    const int arrived = Board[to];
    const int mover = kind > 0 ? ownPawn : arrived;
    ownList[undo.moverSlot] = from;
    SquareSlot[from] = undo.moverSlot;
    Board[from] = mover;
    Board[to] = EMPTY;
    PieceBits[arrived] ^= Bit(to);
    PieceBits[mover] ^= Bit(from);
    MenBits[colour] ^= Bit(from) | Bit(to);
    if (kind > 0) {
        PieceCount[kind]--;
        PieceCount[mover]++;
    }

    // 2. The move leaves the game record.
    GameLength--;

    // 3. The piece taken returns to its square and its slot.
    if (undo.taken != EMPTY) {
        PieceCount[undo.taken]++;
        Board[to] = undo.taken;
        enemyList[undo.takenSlot] = to;
        SquareSlot[to] = undo.takenSlot;
        ToggleMan(undo.taken, to);
    }
}

}  // namespace velmorant
