// The strong core's position: bitboards and a square array, the Zobrist key
// and pawn key, the material and piece-square sums and the game phase kept
// as pieces move, castling rights, and a stack of the states the game and
// the search went through, so that moves are undone exactly and
// repetitions are seen back to the game's last irreversible move.
//
// A position is an object: each search owns one, copied from the root the
// driver builds from the game's start position and moves.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "strong/bitboard.h"
#include "strong/types.h"

namespace velmorant::strong {

// ---------------------------------------------------------------------------
// Castling
// ---------------------------------------------------------------------------

// One castling move: the king's and the rook's squares, the squares that
// must be empty and the squares the king crosses, which must not be attacked.
struct CastlingMove {
    CastlingRight right;
    Square kingFrom, kingTo, rookFrom, rookTo;
    Bitboard empty;  // between king and rook
    Bitboard path;   // the king's from-square, the square it crosses and its to-square
};
inline constexpr CastlingMove kCastlingMoves[4] = {
    {kWhiteOO, kE1, kG1, kH1, kF1, SquareBB(kF1) | SquareBB(kG1),
     SquareBB(kE1) | SquareBB(kF1) | SquareBB(kG1)},
    {kWhiteOOO, kE1, kC1, kA1, kD1, SquareBB(kB1) | SquareBB(kC1) | SquareBB(kD1),
     SquareBB(kE1) | SquareBB(kD1) | SquareBB(kC1)},
    {kBlackOO, kE8, kG8, kH8, kF8, SquareBB(kF8) | SquareBB(kG8),
     SquareBB(kE8) | SquareBB(kF8) | SquareBB(kG8)},
    {kBlackOOO, kE8, kC8, kA8, kD8, SquareBB(kB8) | SquareBB(kC8) | SquareBB(kD8),
     SquareBB(kE8) | SquareBB(kD8) | SquareBB(kC8)},
};

// The castling move whose king lands on a square (g1, c1, g8 or c8).
inline const CastlingMove& CastlingByKingTo(Square to) {
    return kCastlingMoves[(to == kC1 || to == kC8) + 2 * (to >= kA8)];
}

// The rights a move keeps when it leaves or lands on a square: every right
// but those of a king or rook standing there at the start.
inline constexpr std::array<int, kSquares> kCastlingKeep = [] {
    std::array<int, kSquares> keep{};
    for (int& k : keep) k = kAllCastling;
    keep[kE1] &= ~kWhiteCastling;
    keep[kH1] &= ~kWhiteOO;
    keep[kA1] &= ~kWhiteOOO;
    keep[kE8] &= ~kBlackCastling;
    keep[kH8] &= ~kBlackOO;
    keep[kA8] &= ~kBlackOOO;
    return keep;
}();

// ---------------------------------------------------------------------------
// The position
// ---------------------------------------------------------------------------

// What a move changes beyond the pieces, one entry per position of the game
// and the search: written by DoMove, read back by UndoMove and the
// repetition test.
struct StateInfo {
    Key key;            // the position's key
    Key pawnKey;        // the key of its pawns alone
    Bitboard checkers;  // enemy pieces giving check to the side to move
    Bitboard pinned;    // the side to move's pieces pinned to its king
    Move move;          // the move that led here
    Piece captured;     // the piece it took
    int castling;       // rights still held
    Square epSquare;    // where a pawn may take en passant, kNoSquare when none can
    int rule50;         // half-moves since the last capture or pawn move
    int pliesFromNull;  // half-moves since the last null move
};

class Position {
public:
    static constexpr const char* kStartFen =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // Positions of the game kept behind the search's; older ones are
    // dropped only once more than this many half-moves were played since the
    // last capture or pawn move.
    static constexpr int kMaxGameHistory = 1024;
    static constexpr int kStateCapacity = kMaxGameHistory + kMaxPly + 16;

    // The starting position.
    Position();

    // 1. Setting up

    // Sets up a FEN text: placement, side to move, castling rights, en
    // passant square, and optionally the half-move clock and move number.
    // Refuses (returns false, the position unchanged) a text that is not a
    // sound position: bad fields, a king missing or doubled, pawns on the
    // first or last rank, more pieces than promotions explain, or the side
    // not to move in check. Castling rights without their king and rook at
    // home are dropped; an en passant square counts only when a pawn can
    // take there.
    bool SetFen(std::string_view fen);
    // The position as FEN text (six fields).
    std::string Fen() const;
    // Sets up a game: its start position (FEN text, or "startpos") and its
    // moves in coordinate notation. Every position of the game stays on the
    // state stack for the repetition test. Returns false, with the position
    // after the last legal move, when the FEN is refused or a move is not
    // legal.
    bool SetGame(std::string_view fen, const std::vector<std::string>& moves);
    // Plays a move of the game given in coordinate notation (e2e4, e7e8q,
    // e1g1), if it is legal; returns whether it was.
    bool PlayGameMove(std::string_view text);
    // Drops the game positions that can no longer repeat once the stack
    // holds more than kMaxGameHistory of them, so that a search always has
    // kMaxPly states of room. PlayGameMove does this after every move.
    void TrimHistory() {
        if (stateIndex_ >= kMaxGameHistory) DropOldStates();
    }
    // The legal move written in coordinate notation, or Move::None().
    Move ParseMove(std::string_view text) const;

    // 2. What stands where

    Color SideToMove() const { return sideToMove_; }
    Piece PieceOn(int sq) const { return board_[sq]; }
    bool IsEmpty(int sq) const { return board_[sq] == kNoPiece; }
    Bitboard Pieces() const { return byType_[0]; }
    Bitboard Pieces(Color c) const { return byColor_[c]; }
    Bitboard Pieces(PieceType pt) const { return byType_[pt]; }
    Bitboard Pieces(PieceType a, PieceType b) const { return byType_[a] | byType_[b]; }
    Bitboard Pieces(Color c, PieceType pt) const { return byColor_[c] & byType_[pt]; }
    Bitboard Pieces(Color c, PieceType a, PieceType b) const {
        return byColor_[c] & (byType_[a] | byType_[b]);
    }
    Square KingSquare(Color c) const { return Lsb(Pieces(c, kKing)); }
    // Knights, bishops, rooks or queens of a colour.
    bool HasNonPawnMaterial(Color c) const { return Pieces(c) & ~Pieces(kPawn, kKing); }

    // 3. The state

    const StateInfo& State() const { return states_[stateIndex_]; }
    Key GetKey() const { return key_; }
    Key PawnKey() const { return pawnKey_; }
    Score PsqScore() const { return psq_; }  // White's material and piece-square sum
    int Phase() const { return phase_; }     // kPhaseMax with every piece on the board
    int Castling() const { return State().castling; }
    Square EpSquare() const { return State().epSquare; }
    int Rule50() const { return State().rule50; }
    int GamePly() const { return gamePly_; }  // half-moves since the game's first position
    Bitboard Checkers() const { return State().checkers; }
    bool InCheck() const { return State().checkers != 0; }
    Bitboard Pinned() const { return State().pinned; }
    Move LastMove() const { return State().move; }
    Piece CapturedPiece() const { return State().captured; }

    // 4. Attacks

    // Pieces of both colours attacking a square with the given occupancy.
    Bitboard AttackersTo(int sq, Bitboard occupied) const;
    Bitboard AttackersTo(int sq) const { return AttackersTo(sq, Pieces()); }
    bool IsAttacked(int sq, Color by) const { return AttackersTo(sq) & Pieces(by); }

    // 5. Moves

    Piece MovedPiece(Move m) const { return board_[m.From()]; }
    bool IsCapture(Move m) const {
        return (!IsEmpty(m.To()) && m.Type() != Move::kCastling) || m.Type() == Move::kEnPassant;
    }
    // The moves the capture generator makes: captures other than
    // under-promotions, and promotions to a queen. The capture stage and the
    // quiescence search try these.
    bool IsTactical(Move m) const {
        return m.Type() == Move::kPromotion ? m.Promotion() == kQueen : IsCapture(m);
    }
    // Whether the move is one the generator could produce here (for the
    // side to move, out of check when in check): a table move or a killer
    // is tested so before it is played.
    bool IsPseudoLegal(Move m) const;
    // Whether a pseudo-legal move leaves its own king safe. Most moves are
    // settled here by the pins alone; the king's moves, castling and en
    // passant look at the attacks.
    bool IsLegal(Move m) const {
        const Square from = m.From();
        if (m.Type() == Move::kNormal || m.Type() == Move::kPromotion) {
            const Square ksq = KingSquare(sideToMove_);
            if (from != ksq) return !(Pinned() & SquareBB(from)) || Aligned(from, m.To(), ksq);
        }
        return IsLegalKingMove(m);
    }

    // Static exchange evaluation: whether the exchange the move starts on
    // its destination square gains at least `threshold` centipawns for the
    // side making it, each side recapturing with its least valuable piece
    // for as long as that pays, pieces behind the ones that leave joining
    // in. Castling counts as an even exchange.
    bool SeeGe(Move m, int threshold) const;

    // The key after a move, as far as the moving and the taken piece change
    // it (castling's rook, promotions, rights and en passant left out):
    // enough to start loading the child's table entry before the move is
    // made.
    Key KeyAfter(Move m) const;

    // Plays a pseudo-legal, legal move; UndoMove takes it back.
    void DoMove(Move m);
    void UndoMove(Move m);
    // Passes the turn (never in check).
    void DoNullMove();
    void UndoNullMove();

    // 6. Draws

    // The position occurred before since the last capture, pawn move or null
    // move, in the game or the search.
    bool IsRepetition() const;
    // A hundred half-moves without a capture or pawn move.
    bool IsFiftyMoveDraw() const { return Rule50() >= 100; }

    // 7. Checks

    // Recomputes everything kept incrementally from the square array and
    // compares: bitboards, material and phase, keys, checkers, pins, rights.
    // Returns false, and the first difference in why when given, on a fault.
    bool IsOk(std::string* why = nullptr) const;

private:
    // The only writers of the square array, the bitboards, the material and
    // piece-square sum, the phase and both keys.
    void PutPiece(Piece pc, int sq);
    void RemovePiece(int sq);
    void MovePiece(int from, int to);

    // IsLegal for the moves of the king, castling among them, and en passant.
    bool IsLegalKingMove(Move m) const;
    void Clear();
    void SetCheckInfo();
    void DropOldStates();

    Piece board_[kSquares];
    Bitboard byType_[kPieceTypes];  // entry 0: every piece
    Bitboard byColor_[kColors];
    Score psq_;
    int phase_;
    Key key_;
    Key pawnKey_;
    Color sideToMove_;
    int gamePly_;
    int stateIndex_;  // entry of states_ that describes the current position
    StateInfo states_[kStateCapacity];
};

// A move in coordinate notation: e2e4, e7e8q, e1g1 for castling; "0000" for
// the null move and an empty move.
std::string MoveToUci(Move m);

}  // namespace velmorant::strong
