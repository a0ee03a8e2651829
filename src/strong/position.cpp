#include "strong/position.h"

#include <cassert>
#include <charconv>
#include <cstring>
#include <initializer_list>

#include "strong/params.h"
#include "strong/psqt.h"
#include "strong/zobrist.h"

namespace velmorant::strong {

namespace {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

constexpr std::string_view kPieceLetters = " PNBRQK  pnbrqk";

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// The piece of a FEN letter, or kNoPiece.
Piece PieceOfLetter(char c) {
    const std::size_t at = kPieceLetters.find(c);
    return at == std::string_view::npos || c == ' ' ? kNoPiece : Piece(at);
}

// A square named by file letter and rank digit, or kNoSquare.
Square ParseSquare(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return kNoSquare;
    return MakeSquare(text[0] - 'a', text[1] - '1');
}

// Splits text at runs of spaces.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') i++;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') i++;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// A whole field read as a number in [low, high], or -1.
int ParseCount(std::string_view field, int low, int high) {
    int value = -1;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || value < low || value > high)
        return -1;
    return value;
}

// Whether the king of a colour is attacked on a board given as a square
// array, before it becomes a position.
bool KingAttackedOn(const Piece* board, Color c) {
    Bitboard occupied = 0, enemy[kPieceTypes] = {};
    Square king = kNoSquare;
    for (int sq = 0; sq < kSquares; sq++) {
        if (board[sq] == kNoPiece) continue;
        occupied |= SquareBB(sq);
        if (ColorOf(board[sq]) != c) enemy[TypeOf(board[sq])] |= SquareBB(sq);
        if (board[sq] == MakePiece(c, kKing)) king = Square(sq);
    }
    return (Attacks.pawn[c][king] & enemy[kPawn]) || (Attacks.knight[king] & enemy[kKnight]) ||
           (Attacks.king[king] & enemy[kKing]) ||
           (BishopAttacks(king, occupied) & (enemy[kBishop] | enemy[kQueen])) ||
           (RookAttacks(king, occupied) & (enemy[kRook] | enemy[kQueen]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Piece routines
// ---------------------------------------------------------------------------

void Position::PutPiece(Piece pc, int sq) {
    const Bitboard b = SquareBB(sq);
    const PieceType pt = TypeOf(pc);
    board_[sq] = pc;
    byType_[0] |= b;
    byType_[pt] |= b;
    byColor_[ColorOf(pc)] |= b;
    psq_ += kPsq.value[pc][sq];
    phase_ += kPhaseWeight[pt];
    key_ ^= kZobrist.psq[pc][sq];
    if (pt == kPawn) pawnKey_ ^= kZobrist.psq[pc][sq];
}

void Position::RemovePiece(int sq) {
    const Piece pc = board_[sq];
    const Bitboard b = SquareBB(sq);
    const PieceType pt = TypeOf(pc);
    board_[sq] = kNoPiece;
    byType_[0] ^= b;
    byType_[pt] ^= b;
    byColor_[ColorOf(pc)] ^= b;
    psq_ -= kPsq.value[pc][sq];
    phase_ -= kPhaseWeight[pt];
    key_ ^= kZobrist.psq[pc][sq];
    if (pt == kPawn) pawnKey_ ^= kZobrist.psq[pc][sq];
}

void Position::MovePiece(int from, int to) {
    const Piece pc = board_[from];
    const Bitboard b = SquareBB(from) | SquareBB(to);
    const PieceType pt = TypeOf(pc);
    board_[from] = kNoPiece;
    board_[to] = pc;
    byType_[0] ^= b;
    byType_[pt] ^= b;
    byColor_[ColorOf(pc)] ^= b;
    psq_ += kPsq.value[pc][to] - kPsq.value[pc][from];
    const Key change = kZobrist.psq[pc][from] ^ kZobrist.psq[pc][to];
    key_ ^= change;
    if (pt == kPawn) pawnKey_ ^= change;
}

// ---------------------------------------------------------------------------
// Setting up
// ---------------------------------------------------------------------------

Position::Position() {
    SetFen(kStartFen);
}

void Position::Clear() {
    std::memset(board_, 0, sizeof board_);
    std::memset(byType_, 0, sizeof byType_);
    std::memset(byColor_, 0, sizeof byColor_);
    psq_ = kZeroScore;
    phase_ = 0;
    key_ = pawnKey_ = 0;
    sideToMove_ = kWhite;
    gamePly_ = 0;
    stateIndex_ = 0;
    states_[0] = StateInfo{};
    states_[0].epSquare = kNoSquare;
}

bool Position::SetFen(std::string_view fen) {
    const std::vector<std::string_view> fields = Fields(fen);
    if (fields.size() < 2 || fields.size() > 6) return false;

    // 1. Placement, from a8 rank by rank down to a1, on a scratch board.
    Piece board[kSquares] = {};
    int file = 0, rank = 7;
    for (char c : fields[0]) {
        if (c == '/') {
            if (file != 8 || rank == 0) return false;
            file = 0;
            rank--;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            const Piece pc = PieceOfLetter(c);
            if (pc == kNoPiece || file > 7) return false;
            board[MakeSquare(file++, rank)] = pc;
        }
    }
    if (file != 8 || rank != 0) return false;

    // 2. Material a game can reach: one king each, no pawn on the first or
    // last rank, and no more extra pieces than missing pawns.
    for (Color c : {kWhite, kBlack}) {
        int count[kPieceTypes] = {};
        for (int sq = 0; sq < kSquares; sq++) {
            if (board[sq] == kNoPiece || ColorOf(board[sq]) != c) continue;
            count[TypeOf(board[sq])]++;
            if (TypeOf(board[sq]) == kPawn && (RankOf(sq) == 0 || RankOf(sq) == 7)) return false;
        }
        auto extra = [&count](PieceType pt, int start) {
            return count[pt] > start ? count[pt] - start : 0;
        };
        const int promoted =
            extra(kKnight, 2) + extra(kBishop, 2) + extra(kRook, 2) + extra(kQueen, 1);
        if (count[kKing] != 1 || count[kPawn] + promoted > 8) return false;
    }

    // 3. Side to move, castling rights, en passant square and clocks; the
    // side not to move may not be in check.
    if (fields[1] != "w" && fields[1] != "b") return false;
    const Color us = fields[1] == "w" ? kWhite : kBlack;
    if (KingAttackedOn(board, ~us)) return false;
    int castling = kNoCastling;
    if (fields.size() > 2 && fields[2] != "-") {
        for (char c : fields[2]) {
            const std::size_t at = std::string_view("KQkq").find(c);
            if (at == std::string_view::npos) return false;
            const CastlingMove& cm = kCastlingMoves[at];
            const Color owner = at < 2 ? kWhite : kBlack;
            if (board[cm.kingFrom] == MakePiece(owner, kKing) &&
                board[cm.rookFrom] == MakePiece(owner, kRook))
                castling |= cm.right;
        }
    }
    Square ep = kNoSquare;
    if (fields.size() > 3 && fields[3] != "-") {
        ep = ParseSquare(fields[3]);
        if (ep == kNoSquare) return false;
    }
    int rule50 = 0, moveNumber = 1;
    if (fields.size() >= 5 && (rule50 = ParseCount(fields[4], 0, 9999)) < 0) return false;
    if (fields.size() == 6 && (moveNumber = ParseCount(fields[5], 1, 99999)) < 0) return false;

    // 4. The pieces go on the board through the piece routines.
    Clear();
    for (int sq = 0; sq < kSquares; sq++)
        if (board[sq] != kNoPiece) PutPiece(board[sq], sq);
    sideToMove_ = us;
    StateInfo& st = states_[0];
    st.castling = castling;
    st.rule50 = rule50;
    st.pliesFromNull = rule50;
    gamePly_ = 2 * (moveNumber - 1) + (us == kBlack);

    // 5. The en passant square counts when the pawn that passed it stands in
    // front of it, the squares it came over are empty, and a pawn can take.
    if (ep != kNoSquare) {
        const int push = PawnPush(us);
        if (RelativeRank(us, ep) == 5 && PieceOn(ep - push) == MakePiece(~us, kPawn) &&
            IsEmpty(ep) && IsEmpty(ep + push) && (Attacks.pawn[~us][ep] & Pieces(us, kPawn)))
            st.epSquare = ep;
    }

    // 6. Keys of the rights and the side; then refuse a side not to move in
    // check, restoring what stood before.
    key_ ^= kZobrist.castling[castling];
    if (st.epSquare != kNoSquare) key_ ^= kZobrist.enPassant[FileOf(st.epSquare)];
    if (us == kBlack) key_ ^= kZobrist.side;
    SetCheckInfo();
    st.key = key_;
    st.pawnKey = pawnKey_;
    st.move = Move::None();
    st.captured = kNoPiece;
    assert(IsOk());
    return true;
}

std::string Position::Fen() const {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const Piece pc = board_[MakeSquare(file, rank)];
            if (pc == kNoPiece) {
                empty++;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += kPieceLetters[pc];
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += sideToMove_ == kWhite ? " w " : " b ";
    const int castling = Castling();
    if (!castling) fen += '-';
    for (int i = 0; i < 4; i++)
        if (castling & kCastlingMoves[i].right) fen += "KQkq"[i];
    const Square ep = EpSquare();
    if (ep == kNoSquare) {
        fen += " -";
    } else {
        fen += ' ';
        fen += char('a' + FileOf(ep));
        fen += char('1' + RankOf(ep));
    }
    fen += ' ' + std::to_string(Rule50()) + ' ' + std::to_string(1 + gamePly_ / 2);
    return fen;
}

// A refused FEN leaves the position as it was; a refused move leaves the
// game at the position before it.
bool Position::SetGame(std::string_view fen, const std::vector<std::string>& moves) {
    if (!SetFen(fen == "startpos" ? std::string_view(kStartFen) : fen)) return false;
    for (const std::string& text : moves)
        if (!PlayGameMove(text)) return false;
    return true;
}

bool Position::PlayGameMove(std::string_view text) {
    const Move m = ParseMove(text);
    if (!m) return false;
    DoMove(m);
    TrimHistory();
    return true;
}

// Positions before the last capture, pawn move or null move can never
// repeat: past kMaxGameHistory half-moves the older states go, and the
// stack keeps at most half its game room.
void Position::DropOldStates() {
    const StateInfo& st = State();
    int keep = 1 + (st.rule50 < st.pliesFromNull ? st.rule50 : st.pliesFromNull);
    if (keep > kMaxGameHistory / 2) keep = kMaxGameHistory / 2;
    const int first = stateIndex_ + 1 - keep;
    std::memmove(&states_[0], &states_[first], keep * sizeof(StateInfo));
    stateIndex_ = keep - 1;
}

Move Position::ParseMove(std::string_view text) const {
    if (text.size() != 4 && text.size() != 5) return Move::None();
    const Square from = ParseSquare(text.substr(0, 2));
    const Square to = ParseSquare(text.substr(2, 2));
    if (from == kNoSquare || to == kNoSquare) return Move::None();

    // The kind follows from the board: a promotion letter, a king's double
    // step, a pawn arriving on the en passant square.
    Move m(from, to);
    const PieceType pt = TypeOf(PieceOn(from));
    if (text.size() == 5) {
        const std::size_t at = std::string_view("nbrq").find(text[4]);
        if (at == std::string_view::npos) return Move::None();
        m = Move(from, to, Move::kPromotion, PieceType(kKnight + at));
    } else if (pt == kKing && (to - from == 2 || from - to == 2)) {
        m = Move(from, to, Move::kCastling);
    } else if (pt == kPawn && to == EpSquare()) {
        m = Move(from, to, Move::kEnPassant);
    }
    return IsPseudoLegal(m) && IsLegal(m) ? m : Move::None();
}

std::string MoveToUci(Move m) {
    if (!m.IsOk()) return "0000";
    std::string text;
    text += char('a' + FileOf(m.From()));
    text += char('1' + RankOf(m.From()));
    text += char('a' + FileOf(m.To()));
    text += char('1' + RankOf(m.To()));
    if (m.Type() == Move::kPromotion) text += " pnbrqk"[m.Promotion()];
    return text;
}

// ---------------------------------------------------------------------------
// Attacks
// ---------------------------------------------------------------------------

Bitboard Position::AttackersTo(int sq, Bitboard occupied) const {
    return (Attacks.pawn[kBlack][sq] & Pieces(kWhite, kPawn)) |
           (Attacks.pawn[kWhite][sq] & Pieces(kBlack, kPawn)) |
           (Attacks.knight[sq] & Pieces(kKnight)) | (Attacks.king[sq] & Pieces(kKing)) |
           (BishopAttacks(sq, occupied) & Pieces(kBishop, kQueen)) |
           (RookAttacks(sq, occupied) & Pieces(kRook, kQueen));
}

// ---------------------------------------------------------------------------
// Static exchange
// ---------------------------------------------------------------------------

namespace {

// What each piece weighs in an exchange; the king outweighs any gain.
constexpr int kSeeValue[kPieceTypes] = {0, 100, 320, 330, 500, 950, 20000};

}  // namespace

bool Position::SeeGe(Move m, int threshold) const {
    if (m.Type() == Move::kCastling) return 0 >= threshold;
    const Square from = m.From(), to = m.To();

    // 1. What the move takes, and what it leaves standing on the square.
    int taken = m.Type() == Move::kEnPassant ? kSeeValue[kPawn] : kSeeValue[TypeOf(PieceOn(to))];
    int standing = kSeeValue[TypeOf(PieceOn(from))];
    if (m.Type() == Move::kPromotion) {
        taken += kSeeValue[m.Promotion()] - kSeeValue[kPawn];
        standing = kSeeValue[m.Promotion()];
    }

    // 2. balance is the mover's gain so far less the threshold, as if the
    // piece on the square were lost next: below zero with the capture
    // alone, the exchange cannot reach the threshold; at zero or above once
    // the piece is lost, it cannot fall short.
    int balance = taken - threshold;
    if (balance < 0) return false;
    balance -= standing;
    if (balance >= 0) return true;

    Bitboard occupied = Pieces() ^ SquareBB(from) ^ SquareBB(to);
    if (m.Type() == Move::kEnPassant) occupied ^= SquareBB(to + (sideToMove_ == kWhite ? -8 : 8));
    Bitboard attackers = AttackersTo(to, occupied) & occupied;
    const Bitboard diagonal = Pieces(kBishop, kQueen), straight = Pieces(kRook, kQueen);

    // 3. The sides take turns to recapture with their least valuable piece.
    // winner is the side that would come out ahead if the exchange stopped
    // now: the mover, until the opponent's recapture pays.
    Color side = sideToMove_;
    Color winner = sideToMove_;
    for (;;) {
        side = ~side;
        attackers &= occupied;
        const Bitboard ours = attackers & Pieces(side);
        if (!ours) break;
        PieceType pt = kPawn;
        while (!(ours & Pieces(pt))) pt = PieceType(pt + 1);
        // The king may take only when nothing can take back.
        if (pt == kKing) {
            if (attackers & Pieces(~side)) break;
            winner = side;
            break;
        }
        // balance, negated, is now from the recapturing side's view: its gain
        // if the piece it takes with is lost in turn.
        balance = -balance - 1 - kSeeValue[pt];
        winner = side;
        if (balance >= 0) break;
        occupied ^= SquareBB(Lsb(ours & Pieces(pt)));
        if (pt == kPawn || pt == kBishop || pt == kQueen)
            attackers |= BishopAttacks(to, occupied) & diagonal;
        if (pt == kRook || pt == kQueen) attackers |= RookAttacks(to, occupied) & straight;
    }
    return winner == sideToMove_;
}

// The checkers of the side to move, and its pieces that stand alone between
// its king and an enemy slider on the slider's line.
void Position::SetCheckInfo() {
    StateInfo& st = states_[stateIndex_];
    const Color us = sideToMove_, them = ~us;
    const Square ksq = KingSquare(us);
    st.checkers = AttackersTo(ksq) & Pieces(them);
    st.pinned = 0;
    Bitboard snipers = (RookAttacks(ksq, 0) & Pieces(them, kRook, kQueen)) |
                       (BishopAttacks(ksq, 0) & Pieces(them, kBishop, kQueen));
    while (snipers) {
        const Bitboard between = Between(ksq, PopLsb(snipers)) & Pieces();
        if (between && !MoreThanOne(between)) st.pinned |= between & Pieces(us);
    }
}

// ---------------------------------------------------------------------------
// Move legality
// ---------------------------------------------------------------------------

bool Position::IsPseudoLegal(Move m) const {
    const Color us = sideToMove_;
    const Square from = m.From(), to = m.To();
    const Piece pc = PieceOn(from);

    // 1. A move of one of our pieces to a square none of ours holds; only a
    // promotion carries a promotion piece.
    if (!m.IsOk() || pc == kNoPiece || ColorOf(pc) != us || (Pieces(us) & SquareBB(to)))
        return false;
    if (m.Type() != Move::kPromotion && (m.Raw() & 0x3000)) return false;

    // 2. Castling: the right held, the squares between king and rook empty,
    // the king not in check (the squares it crosses are left to IsLegal).
    if (m.Type() == Move::kCastling) {
        const CastlingMove& cm = CastlingByKingTo(to);
        return cm.kingTo == to && cm.kingFrom == from && TypeOf(pc) == kKing &&
               (Castling() & cm.right) &&
               (cm.right & (us == kWhite ? kWhiteCastling : kBlackCastling)) &&
               !(Pieces() & cm.empty) && !InCheck();
    }

    // 3. How the piece moves.
    const PieceType pt = TypeOf(pc);
    if (m.Type() == Move::kEnPassant) {
        if (pt != kPawn || to != EpSquare() || !(Attacks.pawn[us][from] & SquareBB(to)))
            return false;
    } else if (pt == kPawn) {
        if ((m.Type() == Move::kPromotion) != (RelativeRank(us, to) == 7)) return false;
        const int push = PawnPush(us);
        const bool capture = (Attacks.pawn[us][from] & Pieces(~us) & SquareBB(to)) != 0;
        const bool single = to == from + push && IsEmpty(to);
        const bool twice = to == from + 2 * push && RelativeRank(us, from) == 1 && IsEmpty(to) &&
                           IsEmpty(from + push);
        if (!capture && !single && !twice) return false;
    } else {
        if (m.Type() != Move::kNormal) return false;
        if (!(PieceAttacks(pt, from, Pieces()) & SquareBB(to))) return false;
    }

    // 4. In check, a move other than the king's must take the lone checker
    // or block its line.
    if (InCheck() && pt != kKing) {
        const Bitboard checkers = Checkers();
        if (MoreThanOne(checkers)) return false;
        const Bitboard target = Between(KingSquare(us), Lsb(checkers)) | checkers;
        const Bitboard reach = m.Type() == Move::kEnPassant
                                   ? SquareBB(to) | SquareBB(to - PawnPush(us))
                                   : SquareBB(to);
        if (!(target & reach)) return false;
    }
    return true;
}

bool Position::IsLegalKingMove(Move m) const {
    const Color us = sideToMove_, them = ~us;
    const Square from = m.From(), to = m.To();
    const Square ksq = KingSquare(us);

    // 1. En passant takes two pieces off one rank: look at the sliders again.
    if (m.Type() == Move::kEnPassant) {
        const Square taken = Square(to - PawnPush(us));
        const Bitboard occupied = (Pieces() ^ SquareBB(from) ^ SquareBB(taken)) | SquareBB(to);
        return !(RookAttacks(ksq, occupied) & Pieces(them, kRook, kQueen)) &&
               !(BishopAttacks(ksq, occupied) & Pieces(them, kBishop, kQueen));
    }

    // 2. The king may not castle out of, through or into check.
    if (m.Type() == Move::kCastling) {
        Bitboard path = CastlingByKingTo(to).path;
        while (path)
            if (AttackersTo(PopLsb(path)) & Pieces(them)) return false;
        return true;
    }

    // 3. The king may not step onto an attacked square, looking through the
    // square it leaves.
    return !(AttackersTo(to, Pieces() ^ SquareBB(from)) & Pieces(them));
}

// ---------------------------------------------------------------------------
// Making moves
// ---------------------------------------------------------------------------

Key Position::KeyAfter(Move m) const {
    const Square from = m.From(), to = m.To();
    const Piece pc = PieceOn(from), taken = PieceOn(to);
    Key key = key_ ^ kZobrist.side ^ kZobrist.psq[pc][from] ^ kZobrist.psq[pc][to];
    if (taken != kNoPiece) key ^= kZobrist.psq[taken][to];
    if (EpSquare() != kNoSquare) key ^= kZobrist.enPassant[FileOf(EpSquare())];
    return key;
}

void Position::DoMove(Move m) {
    assert(stateIndex_ + 1 < kStateCapacity);
    assert(IsPseudoLegal(m) && IsLegal(m));

    // 1. The new state starts from the old: clocks advance, the en passant
    // square and the side to move leave the key.
    const StateInfo& prev = states_[stateIndex_];
    StateInfo& st = states_[++stateIndex_];
    st.castling = prev.castling;
    st.rule50 = prev.rule50 + 1;
    st.pliesFromNull = prev.pliesFromNull + 1;
    st.epSquare = kNoSquare;
    st.move = m;
    st.captured = kNoPiece;
    gamePly_++;
    key_ ^= kZobrist.side;
    if (prev.epSquare != kNoSquare) key_ ^= kZobrist.enPassant[FileOf(prev.epSquare)];

    const Color us = sideToMove_, them = ~us;
    const Square from = m.From(), to = m.To();
    const Piece pc = PieceOn(from);

    // 2. The pieces: castling moves the rook too; a capture (en passant
    // from beside the to-square) takes the victim off first.
    if (m.Type() == Move::kCastling) {
        const CastlingMove& cm = CastlingByKingTo(to);
        MovePiece(from, to);
        MovePiece(cm.rookFrom, cm.rookTo);
    } else {
        const Square taken = m.Type() == Move::kEnPassant ? Square(to - PawnPush(us)) : to;
        st.captured = PieceOn(taken);
        if (st.captured != kNoPiece) {
            RemovePiece(taken);
            st.rule50 = 0;
        }
        MovePiece(from, to);

        // 3. A pawn move resets the clock; a double step opens en passant
        // when an enemy pawn can take; a promotion changes the piece.
        if (TypeOf(pc) == kPawn) {
            st.rule50 = 0;
            if ((to ^ from) == 16) {
                const Square passed = Square(from + PawnPush(us));
                if (Attacks.pawn[us][passed] & Pieces(them, kPawn)) {
                    st.epSquare = passed;
                    key_ ^= kZobrist.enPassant[FileOf(passed)];
                }
            } else if (m.Type() == Move::kPromotion) {
                RemovePiece(to);
                PutPiece(MakePiece(us, m.Promotion()), to);
            }
        }
    }

    // 4. Rights lost by a king or rook leaving home or a rook taken there.
    const int keep = kCastlingKeep[from] & kCastlingKeep[to];
    if (st.castling & ~keep) {
        key_ ^= kZobrist.castling[st.castling];
        st.castling &= keep;
        key_ ^= kZobrist.castling[st.castling];
    }

    // 5. The other side moves.
    sideToMove_ = them;
    SetCheckInfo();
    st.key = key_;
    st.pawnKey = pawnKey_;
    assert(IsOk());
}

void Position::UndoMove(Move m) {
    const StateInfo& st = states_[stateIndex_];
    const StateInfo& prev = states_[stateIndex_ - 1];
    sideToMove_ = ~sideToMove_;
    const Color us = sideToMove_;
    const Square from = m.From(), to = m.To();

    // 1. The pieces go back in the reverse order.
    if (m.Type() == Move::kCastling) {
        const CastlingMove& cm = CastlingByKingTo(to);
        MovePiece(to, from);
        MovePiece(cm.rookTo, cm.rookFrom);
    } else {
        if (m.Type() == Move::kPromotion) {
            RemovePiece(to);
            PutPiece(MakePiece(us, kPawn), to);
        }
        MovePiece(to, from);
        if (st.captured != kNoPiece)
            PutPiece(st.captured, m.Type() == Move::kEnPassant ? Square(to - PawnPush(us)) : to);
    }

    // 2. The key's other parts: side, en passant squares, rights.
    key_ ^= kZobrist.side ^ kZobrist.castling[st.castling] ^ kZobrist.castling[prev.castling];
    if (st.epSquare != kNoSquare) key_ ^= kZobrist.enPassant[FileOf(st.epSquare)];
    if (prev.epSquare != kNoSquare) key_ ^= kZobrist.enPassant[FileOf(prev.epSquare)];
    stateIndex_--;
    gamePly_--;
    assert(key_ == prev.key && pawnKey_ == prev.pawnKey);
    assert(IsOk());
}

void Position::DoNullMove() {
    assert(!InCheck() && stateIndex_ + 1 < kStateCapacity);
    const StateInfo& prev = states_[stateIndex_];
    StateInfo& st = states_[++stateIndex_];
    st = prev;
    st.rule50 = prev.rule50 + 1;
    st.pliesFromNull = 0;
    st.epSquare = kNoSquare;
    st.move = Move::Null();
    st.captured = kNoPiece;
    gamePly_++;
    key_ ^= kZobrist.side;
    if (prev.epSquare != kNoSquare) key_ ^= kZobrist.enPassant[FileOf(prev.epSquare)];
    sideToMove_ = ~sideToMove_;
    SetCheckInfo();
    st.key = key_;
    assert(IsOk());
}

void Position::UndoNullMove() {
    const StateInfo& prev = states_[stateIndex_ - 1];
    stateIndex_--;
    gamePly_--;
    sideToMove_ = ~sideToMove_;
    key_ = prev.key;
    assert(IsOk());
}

// ---------------------------------------------------------------------------
// Draws
// ---------------------------------------------------------------------------

bool Position::IsRepetition() const {
    const StateInfo& st = State();
    const int reach = st.rule50 < st.pliesFromNull ? st.rule50 : st.pliesFromNull;
    // The same side to move and at least two moves each in between.
    for (int back = 4; back <= reach && back <= stateIndex_; back += 2)
        if (states_[stateIndex_ - back].key == st.key) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

bool Position::IsOk(std::string* why) const {
    auto fail = [why](const char* what) {
        if (why) *why = what;
        return false;
    };

    // 1. The tables the piece routines write, rebuilt from the square array.
    Bitboard byType[kPieceTypes] = {}, byColor[kColors] = {};
    Score psq = kZeroScore;
    int phase = 0;
    Key key = 0, pawnKey = 0;
    for (int sq = 0; sq < kSquares; sq++) {
        const Piece pc = board_[sq];
        if (pc == kNoPiece) continue;
        if (TypeOf(pc) < kPawn || TypeOf(pc) > kKing) return fail("piece code");
        byType[0] |= SquareBB(sq);
        byType[TypeOf(pc)] |= SquareBB(sq);
        byColor[ColorOf(pc)] |= SquareBB(sq);
        psq += kPsq.value[pc][sq];
        phase += kPhaseWeight[TypeOf(pc)];
        key ^= kZobrist.psq[pc][sq];
        if (TypeOf(pc) == kPawn) pawnKey ^= kZobrist.psq[pc][sq];
    }
    if (std::memcmp(byType, byType_, sizeof byType) ||
        std::memcmp(byColor, byColor_, sizeof byColor))
        return fail("bitboards");
    if (psq != psq_) return fail("piece-square sum");
    if (phase != phase_) return fail("phase");
    if (pawnKey != pawnKey_) return fail("pawn key");

    // 2. The rest of the key, and the state it is recorded in.
    const StateInfo& st = State();
    key ^= kZobrist.castling[st.castling];
    if (st.epSquare != kNoSquare) key ^= kZobrist.enPassant[FileOf(st.epSquare)];
    if (sideToMove_ == kBlack) key ^= kZobrist.side;
    if (key != key_) return fail("key");
    if (st.key != key_ || st.pawnKey != pawnKey_) return fail("state keys");

    // 3. The position itself: one king each, pawns between the back ranks,
    // the side not to move out of check, rights with king and rook at home,
    // an en passant square behind a pawn that just passed it.
    if (PopCount(Pieces(kWhite, kKing)) != 1 || PopCount(Pieces(kBlack, kKing)) != 1)
        return fail("kings");
    if (Pieces(kPawn) & (kRank1 | kRank8)) return fail("pawn on a back rank");
    const Color us = sideToMove_;
    if (AttackersTo(KingSquare(~us)) & Pieces(us)) return fail("side not to move in check");
    const Square ksq = KingSquare(us);
    if (st.checkers != (AttackersTo(ksq) & Pieces(~us))) return fail("checkers");
    const Bitboard sliders = Pieces(~us) & ~Pieces(kPawn, kKnight) & ~Pieces(kKing);
    auto sliderAttacks = [&](Bitboard occupied) {
        return ((RookAttacks(ksq, occupied) & Pieces(kRook, kQueen)) |
                (BishopAttacks(ksq, occupied) & Pieces(kBishop, kQueen))) &
               sliders;
    };
    Bitboard pinned = 0;
    for (Bitboard own = Pieces(us) & ~Pieces(kKing); own;) {
        const Square sq = PopLsb(own);
        if (sliderAttacks(Pieces() ^ SquareBB(sq)) & ~sliderAttacks(Pieces()))
            pinned |= SquareBB(sq);
    }
    if (pinned != st.pinned) return fail("pinned pieces");
    for (const CastlingMove& cm : kCastlingMoves) {
        const Color owner = cm.kingFrom == kE1 ? kWhite : kBlack;
        if ((st.castling & cm.right) && (PieceOn(cm.kingFrom) != MakePiece(owner, kKing) ||
                                         PieceOn(cm.rookFrom) != MakePiece(owner, kRook)))
            return fail("castling rights");
    }
    if (st.epSquare != kNoSquare && (RelativeRank(us, st.epSquare) != 5 ||
                                     PieceOn(st.epSquare - PawnPush(us)) != MakePiece(~us, kPawn) ||
                                     !(Attacks.pawn[~us][st.epSquare] & Pieces(us, kPawn))))
        return fail("en passant square");
    return true;
}

}  // namespace velmorant::strong
