#include "strong/movegen.h"

namespace velmorant::strong {

namespace {

// Appends a move.
inline ScoredMove* Add(ScoredMove* list, Move m) {
    list->move = m;
    list->score = 0;
    return list + 1;
}

// The promotions of a pawn arriving on to: the queen among the captures,
// the under-promotions among the quiets, all four out of check.
template <GenType Type>
ScoredMove* AddPromotions(ScoredMove* list, int from, int to) {
    if constexpr (Type != kGenQuiets) list = Add(list, Move(from, to, Move::kPromotion, kQueen));
    if constexpr (Type != kGenCaptures) {
        list = Add(list, Move(from, to, Move::kPromotion, kRook));
        list = Add(list, Move(from, to, Move::kPromotion, kBishop));
        list = Add(list, Move(from, to, Move::kPromotion, kKnight));
    }
    return list;
}

// Pawn moves whose destination lies in target (out of check: the checker
// and the squares between it and the king).
template <GenType Type>
ScoredMove* GeneratePawnMoves(const Position& pos, ScoredMove* list, Bitboard target) {
    const Color us = pos.SideToMove(), them = ~us;
    const int up = PawnPush(us);
    const Bitboard seventh = RankBB(us == kWhite ? 6 : 1);
    const Bitboard third = RankBB(us == kWhite ? 2 : 5);
    const Bitboard pawns = pos.Pieces(us, kPawn);
    const Bitboard onSeventh = pawns & seventh, others = pawns & ~seventh;
    const Bitboard empty = ~pos.Pieces();
    const Bitboard enemies = Type == kGenEvasions ? pos.Checkers() : pos.Pieces(them);

    // 1. Single and double steps.
    if constexpr (Type != kGenCaptures) {
        Bitboard single = ShiftForward(us, others) & empty;
        Bitboard twice = ShiftForward(us, single & third) & empty;
        if constexpr (Type == kGenEvasions) {
            single &= target;
            twice &= target;
        }
        while (single) {
            const Square to = PopLsb(single);
            list = Add(list, Move(to - up, to));
        }
        while (twice) {
            const Square to = PopLsb(twice);
            list = Add(list, Move(to - 2 * up, to));
        }
    }

    // 2. Promotions, by a step or a capture.
    if (onSeventh) {
        const Bitboard ahead = ShiftForward(us, onSeventh);
        Bitboard step = ahead & empty;
        if constexpr (Type == kGenEvasions) step &= target;
        Bitboard east = ShiftEast(ahead) & enemies;
        Bitboard west = ShiftWest(ahead) & enemies;
        while (step) {
            const Square to = PopLsb(step);
            list = AddPromotions<Type>(list, to - up, to);
        }
        while (east) {
            const Square to = PopLsb(east);
            list = AddPromotions<Type>(list, to - up - 1, to);
        }
        while (west) {
            const Square to = PopLsb(west);
            list = AddPromotions<Type>(list, to - up + 1, to);
        }
    }

    // 3. Captures, en passant among them.
    if constexpr (Type != kGenQuiets) {
        const Bitboard ahead = ShiftForward(us, others);
        Bitboard east = ShiftEast(ahead) & enemies;
        Bitboard west = ShiftWest(ahead) & enemies;
        while (east) {
            const Square to = PopLsb(east);
            list = Add(list, Move(to - up - 1, to));
        }
        while (west) {
            const Square to = PopLsb(west);
            list = Add(list, Move(to - up + 1, to));
        }
        const Square ep = pos.EpSquare();
        if (ep != kNoSquare) {
            // Out of check, the capture must take the checker or block.
            if (Type == kGenEvasions && !(target & (SquareBB(ep) | SquareBB(ep - up)))) return list;
            Bitboard takers = others & Attacks.pawn[them][ep];
            while (takers) list = Add(list, Move(PopLsb(takers), ep, Move::kEnPassant));
        }
    }
    return list;
}

// Knight, bishop, rook and queen moves into target.
template <PieceType Pt>
ScoredMove* GeneratePieceMoves(const Position& pos, ScoredMove* list, Bitboard target) {
    Bitboard pieces = pos.Pieces(pos.SideToMove(), Pt);
    while (pieces) {
        const Square from = PopLsb(pieces);
        Bitboard to = PieceAttacks(Pt, from, pos.Pieces()) & target;
        while (to) list = Add(list, Move(from, PopLsb(to)));
    }
    return list;
}

// Every kind but kGenAll.
template <GenType Type>
ScoredMove* GenerateKind(const Position& pos, ScoredMove* list) {
    const Color us = pos.SideToMove();
    const Square ksq = pos.KingSquare(us);

    // 1. Where the pieces may go: enemy pieces, empty squares, or out of a
    // single check the checker and its line.
    Bitboard target;
    if constexpr (Type == kGenCaptures) target = pos.Pieces(~us);
    if constexpr (Type == kGenQuiets) target = ~pos.Pieces();
    if constexpr (Type == kGenEvasions) {
        target = 0;
        if (!MoreThanOne(pos.Checkers())) {
            const Square checker = Lsb(pos.Checkers());
            target = Between(ksq, checker) | SquareBB(checker);
        }
    }

    // 2. Pawns and pieces; in double check only the king moves.
    if (Type != kGenEvasions || target) {
        list = GeneratePawnMoves<Type>(pos, list, target);
        list = GeneratePieceMoves<kKnight>(pos, list, target);
        list = GeneratePieceMoves<kBishop>(pos, list, target);
        list = GeneratePieceMoves<kRook>(pos, list, target);
        list = GeneratePieceMoves<kQueen>(pos, list, target);
    }

    // 3. The king: to any square not its own side's out of check; and
    // castling among the quiet moves.
    Bitboard kingTo = Attacks.king[ksq] & (Type == kGenEvasions ? ~pos.Pieces(us) : target);
    while (kingTo) list = Add(list, Move(ksq, PopLsb(kingTo)));
    if constexpr (Type == kGenQuiets) {
        if (pos.Castling() && !pos.InCheck()) {
            for (const CastlingMove& cm : kCastlingMoves) {
                const int own = us == kWhite ? kWhiteCastling : kBlackCastling;
                if ((cm.right & own & pos.Castling()) && !(pos.Pieces() & cm.empty))
                    list = Add(list, Move(cm.kingFrom, cm.kingTo, Move::kCastling));
            }
        }
    }
    return list;
}

}  // namespace

template <GenType Type>
ScoredMove* Generate(const Position& pos, ScoredMove* list) {
    if constexpr (Type == kGenAll) {
        if (pos.InCheck()) return GenerateKind<kGenEvasions>(pos, list);
        return GenerateKind<kGenQuiets>(pos, GenerateKind<kGenCaptures>(pos, list));
    } else {
        return GenerateKind<Type>(pos, list);
    }
}

template ScoredMove* Generate<kGenCaptures>(const Position&, ScoredMove*);
template ScoredMove* Generate<kGenQuiets>(const Position&, ScoredMove*);
template ScoredMove* Generate<kGenEvasions>(const Position&, ScoredMove*);
template ScoredMove* Generate<kGenAll>(const Position&, ScoredMove*);

MoveList::MoveList(const Position& pos) {
    last_ = moves_;
    ScoredMove* end = Generate<kGenAll>(pos, moves_);
    for (ScoredMove* m = moves_; m != end; ++m)
        if (pos.IsLegal(m->move)) *last_++ = *m;
}

bool MoveList::Contains(Move m) const {
    for (const ScoredMove& s : *this)
        if (s.move == m) return true;
    return false;
}

bool HasLegalMove(const Position& pos) {
    ScoredMove moves[kMaxMoves];
    ScoredMove* end = Generate<kGenAll>(pos, moves);
    for (ScoredMove* m = moves; m != end; ++m)
        if (pos.IsLegal(m->move)) return true;
    return false;
}

std::uint64_t Perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    ScoredMove moves[kMaxMoves];
    ScoredMove* end = Generate<kGenAll>(pos, moves);
    std::uint64_t leaves = 0;
    if (depth == 1) {
        // The legality test of IsLegal, with what it reads of the position
        // read once: the pins settle every move but the king's and en
        // passant.
        const Square ksq = pos.KingSquare(pos.SideToMove());
        const Bitboard pinned = pos.Pinned();
        for (ScoredMove* m = moves; m != end; ++m) {
            const Move move = m->move;
            const Square from = move.From();
            if (from == ksq || move.Type() == Move::kEnPassant)
                leaves += pos.IsLegal(move);
            else
                leaves += !(pinned & SquareBB(from)) || Aligned(from, move.To(), ksq);
        }
        return leaves;
    }
    for (ScoredMove* m = moves; m != end; ++m) {
        if (!pos.IsLegal(m->move)) continue;
        pos.DoMove(m->move);
        leaves += Perft(pos, depth - 1);
        pos.UndoMove(m->move);
    }
    return leaves;
}

std::vector<PerftEntry> PerftDivide(Position& pos, int depth) {
    std::vector<PerftEntry> entries;
    for (const ScoredMove& m : MoveList(pos)) {
        pos.DoMove(m.move);
        entries.push_back({m.move, Perft(pos, depth - 1)});
        pos.UndoMove(m.move);
    }
    return entries;
}

}  // namespace velmorant::strong
