#include "driver/move_entry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/history.h"
#include "movegen/movegen.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Legal moves
// ---------------------------------------------------------------------------

namespace {

// Whether a generated move keeps the mover's king out of check: played on
// the board, tested, and taken back exactly.
bool KeepsKingSafe(int side, int from, int to, int kind) {
    BoardSnapshot saved;
    saved.Save();
    SideToMove = side;
    PlayMove(from, to, kind);
    bool safe = !InCheck(side);
    saved.Restore();
    return safe;
}

// The promotion piece a letter asks for; a queen when there is no letter.
int PromotionKind(int side, char letter) {
    int piece = WQUEEN;
    switch (letter) {
        case 'r':
        case 'R':
            piece = WROOK;
            break;
        case 'b':
        case 'B':
            piece = WBISHOP;
            break;
        case 'n':
        case 'N':
            piece = WKNIGHT;
            break;
        default:
            break;
    }
    return side ? piece + 6 : piece;
}

}  // namespace

int LegalMoveKind(int side, int from, int to, char promotion) {
    // A king is never taken: a side that could take it is not the side to
    // move, whatever a GUI named.
    if (Board[to] == WKING || Board[to] == BKING) return kNotLegal;
    int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    int wanted = PromotionKind(side, promotion);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[0][i] != from || MoveStack.to[0][i] != to) continue;
        int kind = MoveStack.kind[0][i];
        bool promotes = (kind >= WKNIGHT && kind <= WQUEEN) || (kind >= BKNIGHT && kind <= BQUEEN);
        // A promotion letter belongs to a promotion, and to the piece asked.
        if (promotes ? kind != wanted : promotion != '\0') continue;
        return KeepsKingSafe(side, from, to, kind) ? kind : kNotLegal;
    }
    return kNotLegal;
}

bool ParseMove(const std::string& token, int& from, int& to, char& promotion) {
    if (token.size() < 4 || token.size() > 5) return false;
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(token[0]) || !rank(token[1]) || !file(token[2]) || !rank(token[3])) return false;
    // A pawn promotes to a queen, rook, bishop or knight, the letter in
    // either case.
    if (token.size() == 5 && std::string_view("qrbnQRBN").find(token[4]) == std::string_view::npos)
        return false;
    from = (token[0] - 'a') + 8 * (token[1] - '1');
    to = (token[2] - 'a') + 8 * (token[3] - '1');
    promotion = token.size() == 5 ? token[4] : '\0';
    return true;
}

namespace {

// The castling rights an entered move gives up by leaving a home square,
// whatever piece moves. (A rook captured on its corner loses its right in
// PlayMove.)
void ClearRightsOfEnteredMove(int from) {
    struct Home {
        int square, maskKeep;
        int* right;
    };
    const Home homes[6] = {{E1, 12, &WCanCastle},       {H1, 14, &WCastleKingside},
                           {A1, 13, &WCastleQueenside}, {E8, 3, &BCanCastle},
                           {H8, 11, &BCastleKingside},  {A8, 7, &BCastleQueenside}};
    for (const Home& home : homes) {
        if (from == home.square) {
            *home.right = 0;
            CastleFlags &= home.maskKeep;
        }
    }
}

}  // namespace

void PlayEnteredMove(int side, int from, int to, int kind) {
    int piece = Board[from];
    if (piece != WPAWN && piece != BPAWN && Board[to] == EMPTY)
        FiftyMoveCount++;
    else
        FiftyMoveCount = 0;
    ClearRightsOfEnteredMove(from);
    int savedSide = SideToMove;
    SideToMove = side;
    PlayMove(from, to, kind);
    SideToMove = savedSide;
}

void RecordGameMove(int side, int from, int to) {
    PositionHash(1 - side, CastleFlags, HashHistory[0][GameLength + 1],
                 HashHistory[1][GameLength + 1]);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameRecord.captured[GameLength] = LastMoveVictim;
    GameLength++;
    NoteGameMove(from, to);
}

bool HasLegalMove(int side) {
    int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    for (int i = 0; i < count; i++) {
        if (KeepsKingSafe(side, MoveStack.from[0][i], MoveStack.to[0][i], MoveStack.kind[0][i]))
            return true;
    }
    return false;
}

int LegalMoveCount(int side) {
    int legal = 0;
    const int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    for (int i = 0; i < count; i++)
        if (KeepsKingSafe(side, MoveStack.from[0][i], MoveStack.to[0][i], MoveStack.kind[0][i]))
            legal++;
    return legal;
}

namespace {

// The move-stack row the line is checked in: the last, which only the
// deepest search reaches, saved and put back around the check.
constexpr int kScratchRow = kMaxPly - 1;

// Whether the move (from, to, kind) is one of a side's legal moves now.
bool IsLegalMove(int side, int from, int to, int kind) {
    if (from < 0 || from > 63 || to < 0 || to > 63 || Board[from] == EMPTY) return false;
    int count = GenerateMoves(side, CastleMaskFromRights(), kScratchRow);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[kScratchRow][i] == from && MoveStack.to[kScratchRow][i] == to &&
            MoveStack.kind[kScratchRow][i] == kind)
            return KeepsKingSafe(side, from, to, kind);
    }
    return false;
}

// Plays a line from the current position, side to move first, for as long
// as next(k, mover, from, to, kind) gives a legal move for its ply k, and
// returns the moves played. The position, the record's length and the
// entries it writes past it, and the scratch row are put back after.
template <typename NextMove>
SearchLine ReplayLine(int side, int length, NextMove next) {
    // 1. Keep what the replay changes.
    BoardSnapshot saved;
    saved.Save();
    const int savedLength = GameLength, savedVictim = LastMoveVictim;
    const int room = kGameRecordSize - GameLength;
    if (length > room) length = room;
    if (length > SearchLine::kMaxLength) length = SearchLine::kMaxLength;
    struct RecordEntry {
        int from, to, captured;
    } record[SearchLine::kMaxLength];
    for (int k = 0; k < length; k++)
        record[k] = {GameRecord.from[GameLength + k], GameRecord.to[GameLength + k],
                     GameRecord.captured[GameLength + k]};
    struct Row {
        int kind[kMaxMovesPerPly], from[kMaxMovesPerPly], to[kMaxMovesPerPly],
            score[kMaxMovesPerPly];
    } row;
    std::memcpy(row.kind, MoveStack.kind[kScratchRow], sizeof row.kind);
    std::memcpy(row.from, MoveStack.from[kScratchRow], sizeof row.from);
    std::memcpy(row.to, MoveStack.to[kScratchRow], sizeof row.to);
    std::memcpy(row.score, MoveStack.score[kScratchRow], sizeof row.score);

    // 2. Play the line move by move while each is legal; the record grows
    // with it, so that an en passant capture finds its double step.
    SearchLine played;
    for (int k = 0; k < length; k++) {
        const int mover = (side + k) & 1;
        int from, to, kind;
        if (!next(k, mover, from, to, kind)) break;
        SideToMove = mover;
        PlayMove(from, to, kind);
        GameRecord.from[GameLength] = from;
        GameRecord.to[GameLength] = to;
        GameRecord.captured[GameLength] = LastMoveVictim;
        GameLength++;
        played.from[k] = from;
        played.to[k] = to;
        played.kind[k] = kind;
        played.length = k + 1;
    }

    // 3. Put everything back.
    for (int k = 0; k < length; k++) {
        GameRecord.from[savedLength + k] = record[k].from;
        GameRecord.to[savedLength + k] = record[k].to;
        GameRecord.captured[savedLength + k] = record[k].captured;
    }
    GameLength = savedLength;
    LastMoveVictim = savedVictim;
    saved.Restore();
    std::memcpy(MoveStack.kind[kScratchRow], row.kind, sizeof row.kind);
    std::memcpy(MoveStack.from[kScratchRow], row.from, sizeof row.from);
    std::memcpy(MoveStack.to[kScratchRow], row.to, sizeof row.to);
    std::memcpy(MoveStack.score[kScratchRow], row.score, sizeof row.score);
    return played;
}

}  // namespace

SearchLine PlayableLine(const SearchLine& line, int side) {
    return ReplayLine(side, line.length, [&line](int k, int mover, int& from, int& to, int& kind) {
        from = line.from[k];
        to = line.to[k];
        kind = line.kind[k];
        return IsLegalMove(mover, from, to, kind);
    });
}

SearchLine LineFromText(const std::vector<std::string>& moves, int side) {
    const int length = static_cast<int>(std::min<size_t>(moves.size(), SearchLine::kMaxLength));
    return ReplayLine(side, length, [&moves](int k, int mover, int& from, int& to, int& kind) {
        char promotion;
        if (!ParseMove(moves[k], from, to, promotion)) return false;
        // The kind is the generated move's: a promotion to the piece named,
        // or any other move between the two squares.
        const int count = GenerateMoves(mover, CastleMaskFromRights(), kScratchRow);
        for (int i = 0; i < count; i++) {
            if (MoveStack.from[kScratchRow][i] != from || MoveStack.to[kScratchRow][i] != to)
                continue;
            kind = MoveStack.kind[kScratchRow][i];
            const char letter = PromotionLetter(kind);
            if (letter != (promotion | (promotion ? 32 : 0))) continue;
            return KeepsKingSafe(mover, from, to, kind);
        }
        return false;
    });
}

bool ThirdRepetition(int entry) {
    int count = 1;
    for (int k = entry - 2; k >= 3; k -= 2) {
        if (HashHistory[0][k] == HashHistory[0][entry] &&
            HashHistory[1][k] == HashHistory[1][entry])
            count++;
    }
    return count > 2;
}

}  // namespace velmorant
