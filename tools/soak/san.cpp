// Moves in standard algebraic notation, for game scores and the opening
// lines written that way.
#include <algorithm>

#include "board/attack.h"
#include "board/board.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/move_entry.h"
#include "soak/common.h"

namespace velmorant::soak {

namespace {

// The letter SAN gives a piece code, pawns none.
char PieceLetter(int piece) {
    static constexpr char kLetters[] = "PNBRQKPNBRQK";
    return piece >= 0 && piece < 12 ? kLetters[piece] : '?';
}

}  // namespace

std::string Referee::San(const std::string& move) {
    int from, to;
    char promotion;
    if (!ParseMove(move, from, to, promotion)) return move;
    const int piece = Board[from];
    const char letter = PieceLetter(piece);
    const bool capture = Board[to] != EMPTY || (letter == 'P' && from % 8 != to % 8);
    std::string text;

    // 1. The move itself: castling, a pawn's move, or a piece's with what
    // tells it from another of its kind reaching the same square.
    if (letter == 'K' && (to - from == 2 || from - to == 2)) {
        text = to > from ? "O-O" : "O-O-O";
    } else if (letter == 'P') {
        if (capture) text = std::string(1, static_cast<char>('a' + from % 8)) + 'x';
        text += SquareText(to);
        if (move.size() == 5) text += std::string("=") + static_cast<char>(std::toupper(move[4]));
    } else {
        bool rival = false, sameFile = false, sameRank = false;
        for (const std::string& other : LegalMoves()) {
            int otherFrom, otherTo;
            char otherPromotion;
            ParseMove(other, otherFrom, otherTo, otherPromotion);
            if (otherTo != to || otherFrom == from || Board[otherFrom] != piece) continue;
            rival = true;
            sameFile = sameFile || otherFrom % 8 == from % 8;
            sameRank = sameRank || otherFrom / 8 == from / 8;
        }
        text = letter;
        if (rival && (!sameFile || sameRank)) text += static_cast<char>('a' + from % 8);
        if (rival && sameFile) text += static_cast<char>('1' + from / 8);
        if (capture) text += 'x';
        text += SquareText(to);
    }

    // 2. Check or mate, seen on the board after the move, then taken back.
    const Referee before = *this;
    const int length = GameLength;
    BoardSnapshot saved;
    saved.Save();
    if (Play(move)) {
        if (InCheck(SideToMove)) text += HasLegalMove(SideToMove) ? '+' : '#';
    }
    saved.Restore();
    GameLength = length;
    *this = before;
    return text;
}

std::string Referee::FromSan(std::string san) {
    while (!san.empty() && std::string("+#!?").find(san.back()) != std::string::npos)
        san.pop_back();
    std::replace(san.begin(), san.end(), '0', 'O');
    for (const std::string& move : LegalMoves()) {
        std::string written = San(move);
        while (!written.empty() && (written.back() == '+' || written.back() == '#'))
            written.pop_back();
        if (written == san) return move;
    }
    return "";
}

}  // namespace velmorant::soak
