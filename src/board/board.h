// The one game position: board, piece lists, castling rights, game record,
// move stack and piece counters. Every subsystem reads and writes these
// tables in place; the search changes them and restores them.
//
// Floor: board, the lowest. It owns the position and its encodings, the
// geometry, the hash codes, setup from text, moves and attacks, and the
// logs; it uses nothing else of the engine.
#pragma once

#include <cstdint>

namespace velmorant {

// ---------------------------------------------------------------------------
// Squares and piece codes
// ---------------------------------------------------------------------------

// Squares run a1 = 0, b1 = 1, ..., h8 = 63.
enum Square : int {
    A1,
    B1,
    C1,
    D1,
    E1,
    F1,
    G1,
    H1,
    A2,
    B2,
    C2,
    D2,
    E2,
    F2,
    G2,
    H2,
    A3,
    B3,
    C3,
    D3,
    E3,
    F3,
    G3,
    H3,
    A4,
    B4,
    C4,
    D4,
    E4,
    F4,
    G4,
    H4,
    A5,
    B5,
    C5,
    D5,
    E5,
    F5,
    G5,
    H5,
    A6,
    B6,
    C6,
    D6,
    E6,
    F6,
    G6,
    H6,
    A7,
    B7,
    C7,
    D7,
    E7,
    F7,
    G7,
    H7,
    A8,
    B8,
    C8,
    D8,
    E8,
    F8,
    G8,
    H8
};

// Piece codes: White 0-5, Black the same plus 6, EMPTY 12.
enum PieceCode : int {
    WPAWN,
    WKNIGHT,
    WBISHOP,
    WROOK,
    WQUEEN,
    WKING,
    BPAWN,
    BKNIGHT,
    BBISHOP,
    BROOK,
    BQUEEN,
    BKING,
    EMPTY
};

constexpr int kWhite = 0;
constexpr int kBlack = 1;

// Value of each piece code, EMPTY included; a pawn is 1000. The evaluation
// counts material with it and the move generators order captures by it.
inline constexpr int PieceValue[13] = {1000, 3250, 3250, 5000, 9750,  10000, 1000,
                                       3250, 3250, 5000, 9750, 10000, 0};

// Piece-list slot markers; readers treat any negative slot as empty.
constexpr int kSlotUnused = -10;
constexpr int kSlotCaptured = -1;

// Move-stack kind of an en passant capture (0 is an ordinary move, a piece
// code 1-4 or 7-10 a promotion to that piece).
constexpr int kEnPassant = -21;

// Table sizes.
constexpr int kPieceSlots = 16;
constexpr int kMaxPly = 100;  // rows of the move stack
constexpr int kMaxMovesPerPly = 256;
// Half-moves a game may record: more than the longest game the fifty-move
// rule allows (under 11 900 half-moves).
constexpr int kMaxGameMoves = 12000;
// The search continues the game record with the line it searches, so the
// record has room for a full game plus the deepest line.
constexpr int kGameRecordSize = kMaxGameMoves + kMaxPly;

inline bool IsWhitePiece(int code) {
    return code >= WPAWN && code <= WKING;
}
inline bool IsBlackPiece(int code) {
    return code >= BPAWN && code <= BKING;
}
inline int RankOf(int square) {
    return square >> 3;
}
inline int FileOf(int square) {
    return square & 7;
}

// ---------------------------------------------------------------------------
// The position
// ---------------------------------------------------------------------------

extern int Board[64];                // piece code on every square, EMPTY where none
extern int SideToMove;               // 0 White to move, 1 Black to move
extern int WPieceList[kPieceSlots];  // square of each white piece, negative when unused
extern int BPieceList[kPieceSlots];  // the same for Black
extern int WPieceListLen;            // slots in use while a FEN is read; 16 otherwise
extern int BPieceListLen;
extern int KingSlot;  // slot of the king in both lists (9 or 15)

// The squares of the men of each piece code, and of all men of each colour
// (pawns and king included), as bit sets: bit n is square n. Every routine
// that puts a man on a square or takes one off keeps them in step with
// Board, so that readers need not walk the piece lists.
extern std::uint64_t PieceBits[12];
extern std::uint64_t MenBits[2];
// The slot of the man on each square in his colour's piece list, so that a
// make finds it without searching the list. Kept in step with the lists by
// the same routines; read only where a man stands.
extern int SquareSlot[64];

// The king's slot in the built-in starting position, and in a position read
// from a FEN text.
constexpr int kStartKingSlot = 9;
constexpr int kFenKingSlot = 15;

// Castling rights of the game, and the working mask of generation and search.
extern int WCastleKingside;   // 'K'
extern int WCastleQueenside;  // 'Q'
extern int WCanCastle;        // White's king has neither moved nor castled
extern int BCastleKingside;   // 'k'
extern int BCastleQueenside;  // 'q'
extern int BCanCastle;
extern int CastleFlags;  // 1 WK, 2 WQ, 4 BK, 8 BQ

// The castling mask of the game's six rights, in the layout of CastleFlags:
// a side's rights count only while its king can still castle.
int CastleMaskFromRights();

// The half-moves of the game; the search continues it with its current line.
struct GameRecordTable {
    int from[kGameRecordSize];
    int to[kGameRecordSize];
    int captured[kGameRecordSize];  // piece code taken (search only), -1 for none
};
extern GameRecordTable GameRecord;
extern int GameLength;  // half-moves held in GameRecord

// The double step a set-up position's en passant square implies. It makes the
// capture legal before the game has recorded a half-move, and is read only
// while GameLength is 0, so that it changes nothing else: the game's length,
// and every term that reads it, stay those of the same position without the
// square. from is -1 when there is none; setting up a position clears it.
struct DoubleStep {
    int from = -1;
    int to = -1;
};
extern DoubleStep ImpliedDoubleStep;

// The newest half-move: GameRecord's last entry or, before any, the implied
// double step. False when there is neither.
inline bool LastHalfMove(int& from, int& to) {
    if (GameLength > 0) {
        from = GameRecord.from[GameLength - 1];
        to = GameRecord.to[GameLength - 1];
        return true;
    }
    from = ImpliedDoubleStep.from;
    to = ImpliedDoubleStep.to;
    return from >= 0;
}

extern int FiftyMoveCount;  // half-moves since the last capture or pawn move

// Keys of the position after each half-move of the game: entry k holds the
// position after GameRecord entry k - 1. One more entry than GameRecord.
extern std::uint64_t HashHistory[2][kGameRecordSize + 1];

extern int LastMoveFrom;  // the move just chosen or entered
extern int LastMoveTo;

// Moves generated per ply of the search; row 0 is the root.
struct MoveStackTable {
    int kind[kMaxPly][kMaxMovesPerPly];
    int from[kMaxPly][kMaxMovesPerPly];
    int to[kMaxPly][kMaxMovesPerPly];
    int score[kMaxPly][kMaxMovesPerPly];
};
extern MoveStackTable MoveStack;

// Pieces of each code on the board (kings not kept); filled by the search's
// census and kept in step by its make and unmake.
extern int PieceCount[12];

// Census counters, filled by PieceCensus. "Pieces" are knights, bishops,
// rooks and queens.
extern int WPawns, BPawns, WKnights, BKnights, WBishops, BBishops;
extern int WRooks, BRooks, WQueens, BQueens, WPieces, BPieces;

// Counts knights, bishops, rooks and queens (the "pieces") and pawns of each
// colour from the piece lists; returns the pieces of both sides together.
int PieceCensus(int& wPieces, int& bPieces, int& wPawns, int& bPawns, int& bBishops, int& bKnights,
                int& bRooks, int& bQueens, int& wBishops, int& wKnights, int& wRooks, int& wQueens);

// Whether a side with these counts cannot mate: no pawn, rook or queen, and
// either a single bishop and no knight or no bishop and at most two knights.
bool SideCannotMate(int pawns, int knights, int bishops, int rooks, int queens);

// The square of the king of a colour (0 White, otherwise Black).
inline int KingSquare(int colour) {
    return colour ? BPieceList[KingSlot] : WPieceList[KingSlot];
}

// A copy of the placement, piece lists, side to move and castling rights, so
// that a trial (a move tested for legality, a position text checked) can be
// undone exactly. The game record and the move stack are not included.
struct BoardSnapshot {
    int board[64], wList[kPieceSlots], bList[kPieceSlots];
    int wLen, bLen, kingSlot, side, castleFlags;
    int rights[6];
    DoubleStep impliedStep;

    void Save();
    void Restore() const;
};

// Checks the invariants every routine relies on: board and piece lists
// agree, one king per side in the king slot, PieceBits and MenBits hold the
// squares of the board's men and SquareSlot their slots. Returns false when
// broken.
bool BoardIsOk();

// A man of a piece code (not EMPTY) arrives on or leaves a square: its bit
// flips in PieceBits and in its colour's MenBits. The caller writes Board.
inline void ToggleMan(int code, int square) {
    const std::uint64_t bit = std::uint64_t{1} << square;
    PieceBits[code] ^= bit;
    MenBits[code >= BPAWN ? kBlack : kWhite] ^= bit;
}

// Writes a piece code (EMPTY included) on a square, keeping the bit sets in
// step with whatever stood there before (a code outside the pieces' range,
// which only a broken board holds, has no set).
inline void PutOnSquare(int square, int code) {
    auto isMan = [](int c) { return c >= WPAWN && c <= BKING; };
    if (isMan(Board[square])) ToggleMan(Board[square], square);
    Board[square] = code;
    if (isMan(code)) ToggleMan(code, square);
}

// Refills PieceBits and MenBits from Board, and SquareSlot from the piece
// lists, after a routine that wrote the whole position (setup, a snapshot
// restored).
void RebuildBoardTables();

}  // namespace velmorant
