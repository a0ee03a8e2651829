#include "board/setup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/board.h"
#include "board/notation.h"

namespace velmorant {

namespace {

// Piece codes of the FEN letters, in code order.
constexpr char kPieceLetters[] = "PNBRQKpnbrqk";

int LetterCode(char letter) {
    const char* p = letter ? std::strchr(kPieceLetters, letter) : nullptr;
    return p ? static_cast<int>(p - kPieceLetters) : -1;
}

}  // namespace

void PlacePiece(char letter, int square) {
    int code = LetterCode(letter);
    if (code < 0) return;
    PutOnSquare(square, code);
    if (code == WKING) {
        WPieceList[KingSlot] = square;
        SquareSlot[square] = KingSlot;
    } else if (code == BKING) {
        BPieceList[KingSlot] = square;
        SquareSlot[square] = KingSlot;
    } else if (IsWhitePiece(code)) {
        SquareSlot[square] = WPieceListLen;
        WPieceList[WPieceListLen++] = square;
    } else {
        SquareSlot[square] = BPieceListLen;
        BPieceList[BPieceListLen++] = square;
    }
}

int LoadFen(const char* text) {
    // 1. Empty lists; the king goes to slot 15.
    for (int slot = 0; slot < kPieceSlots; slot++)
        WPieceList[slot] = BPieceList[slot] = kSlotUnused;
    KingSlot = kFenKingSlot;
    WPieceListLen = BPieceListLen = 0;

    // 2. Placement, from a8 rank by rank down to a1.
    const char* p = text;
    int square = A8, rankStart = A8;
    for (; *p && *p != ' '; p++) {
        if (*p >= '1' && *p <= '8') {
            int run = std::atoi(p);
            for (int i = 0; i < run && square < 64; i++) {
                if (square >= 0) Board[square] = EMPTY;
                square++;
            }
        } else if (*p == '/') {
            rankStart -= 8;
            square = rankStart;
        } else {
            if (square >= 0 && square < 64) PlacePiece(*p, square);
            square++;
        }
    }

    // 3. The lists are walked in full from now on; the bit sets follow the
    // new board.
    WPieceListLen = BPieceListLen = kPieceSlots;
    RebuildBoardTables();

    // 4. Side to move. A new position has no double step behind it until
    // the game's set-up says so.
    ImpliedDoubleStep = DoubleStep{};
    if (*p) p++;
    SideToMove = *p == 'b' ? 1 : 0;

    // 5-6. Castling rights.
    WCastleKingside = WCastleQueenside = WCanCastle = 0;
    BCastleKingside = BCastleQueenside = BCanCastle = 0;
    if (*p) p++;
    if (*p) p++;
    if (*p != '-') {
        for (; *p && *p != ' '; p++) {
            switch (*p) {
                case 'K':
                    WCastleKingside = WCanCastle = 1;
                    break;
                case 'Q':
                    WCastleQueenside = WCanCastle = 1;
                    break;
                case 'k':
                    BCastleKingside = BCanCastle = 1;
                    break;
                case 'q':
                    BCastleQueenside = BCanCastle = 1;
                    break;
                default:
                    break;
            }
        }
    }
    return SideToMove;
}

void RebuildPieceLists() {
    for (int slot = 0; slot < kPieceSlots; slot++)
        WPieceList[slot] = BPieceList[slot] = kSlotUnused;
    KingSlot = kFenKingSlot;
    int w = 0, b = 0;
    for (int k = 0; k < 64; k++) {
        int black = Board[k];
        if (black >= BPAWN && black <= BQUEEN && b < 15)
            BPieceList[b++] = k;
        else if (black == BKING)
            BPieceList[15] = k;
        int white = Board[63 - k];
        if (white >= WPAWN && white <= WQUEEN && w < 15)
            WPieceList[w++] = 63 - k;
        else if (white == WKING)
            WPieceList[15] = 63 - k;
    }
    WPieceListLen = BPieceListLen = kPieceSlots;
    RebuildBoardTables();
}

// ---------------------------------------------------------------------------
// Checked setup for position text from outside
// ---------------------------------------------------------------------------

namespace {

struct ParsedFen {
    int board[64];
    char side;
    std::string castling;  // letters kept after the home-square test
    FenCounters counters;  // the en passant square and the half-move clock
};

// The en passant field, when it names the square a pawn of the side not to
// move has just passed over by its double step (that pawn beside it, the
// square and the one it came from empty); otherwise no square.
int EnPassantTarget(const char* field, const ParsedFen& fen) {
    if (field[0] < 'a' || field[0] > 'h' || (field[1] != '3' && field[1] != '6')) return -1;
    if (field[2] && field[2] != ' ' && field[2] != '\t') return -1;
    const int square = (field[0] - 'a') + 8 * (field[1] - '1');
    const bool whiteToMove = fen.side == 'w';
    if (RankOf(square) != (whiteToMove ? 5 : 2)) return -1;
    const int ahead = whiteToMove ? -8 : 8;  // toward the pawn that passed
    if (fen.board[square + ahead] != (whiteToMove ? BPAWN : WPAWN)) return -1;
    if (fen.board[square] != EMPTY || fen.board[square - ahead] != EMPTY) return -1;
    return square;
}

// Reads the en passant and half-move fields after the castling field. Both
// are optional and read leniently: a field that does not make sense is
// passed over, as GUIs differ in what they write there.
void ReadCounters(const char* p, ParsedFen& fen) {
    fen.counters = FenCounters{};
    while (*p == ' ' || *p == '\t') p++;
    if (!*p) return;
    fen.counters.enPassant = EnPassantTarget(p, fen);
    while (*p && *p != ' ' && *p != '\t') p++;
    while (*p == ' ' || *p == '\t') p++;
    int halfMoves = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (halfMoves < 100000) halfMoves = halfMoves * 10 + (*p - '0');
    fen.counters.halfMoves = halfMoves;
}

// Reads the fields of a FEN text into a scratch board without touching the
// game. Returns the reason for refusal, or "" when the text is sound.
std::string ParseFen(const char* text, ParsedFen& out) {
    if (!text) return "no position given";
    while (*text == ' ' || *text == '\t') text++;
    if (!*text) return "no position given";

    int rank = 7, file = 0;
    const char* p = text;
    for (; *p && *p != ' ' && *p != '\t'; p++) {
        char c = *p;
        if (c == '/') {
            if (file != 8) return "rank " + std::to_string(rank + 1) + " does not have 8 squares";
            if (--rank < 0) return "more than 8 ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return "rank " + std::to_string(rank + 1) + " has more than 8 squares";
            for (int f = file - (c - '0'); f < file; f++) out.board[rank * 8 + f] = EMPTY;
        } else if (LetterCode(c) >= 0) {
            if (file >= 8) return "rank " + std::to_string(rank + 1) + " has more than 8 squares";
            out.board[rank * 8 + file++] = LetterCode(c);
        } else {
            return std::string("unexpected character '") +
                   (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?") +
                   "' in the piece placement";
        }
    }
    if (rank != 0 || file != 8) return "the piece placement does not describe 8 ranks of 8 squares";

    while (*p == ' ' || *p == '\t') p++;
    if ((*p != 'w' && *p != 'b') || (p[1] && p[1] != ' ' && p[1] != '\t'))
        return "the side to move must be w or b";
    out.side = *p++;

    while (*p == ' ' || *p == '\t') p++;
    out.castling.clear();
    if (*p && *p != '-') {
        for (; *p && *p != ' ' && *p != '\t'; p++) {
            if (!std::strchr("KQkq", *p)) return "unexpected character in the castling field";
            out.castling += *p;
        }
    }

    int kings[2] = {0, 0}, pieces[2] = {0, 0};
    for (int sq = 0; sq < 64; sq++) {
        int code = out.board[sq];
        if (code == EMPTY) continue;
        int colour = IsBlackPiece(code) ? 1 : 0;
        if (code == WKING || code == BKING)
            kings[colour]++;
        else
            pieces[colour]++;
        if ((code == WPAWN || code == BPAWN) && (RankOf(sq) == 0 || RankOf(sq) == 7))
            return "a pawn stands on the first or last rank";
    }
    if (kings[0] != 1) return "White must have exactly one king";
    if (kings[1] != 1) return "Black must have exactly one king";
    if (pieces[0] > 15) return "White has more than 15 pieces besides the king";
    if (pieces[1] > 15) return "Black has more than 15 pieces besides the king";

    // A castling right needs king and rook on their home squares.
    struct Right {
        char letter;
        int king, kingCode, rook, rookCode;
    };
    constexpr Right kRights[4] = {{'K', E1, WKING, H1, WROOK},
                                  {'Q', E1, WKING, A1, WROOK},
                                  {'k', E8, BKING, H8, BROOK},
                                  {'q', E8, BKING, A8, BROOK}};
    std::string kept;
    for (const Right& r : kRights) {
        if (out.castling.find(r.letter) != std::string::npos && out.board[r.king] == r.kingCode &&
            out.board[r.rook] == r.rookCode)
            kept += r.letter;
    }
    out.castling = kept;
    while (*p && *p != ' ' && *p != '\t') p++;  // the rest of a "-" castling field
    ReadCounters(p, out);
    return "";
}

std::string CanonicalFen(const ParsedFen& fen) {
    return FenText(fen.board, fen.side == 'b' ? kBlack : kWhite, fen.castling, -1);
}

// Sets up a sound text; refuses it (restoring the game) when the side that
// is not to move stands in check.
std::string SetUpChecked(const char* text, bool keep, FenCounters* counters) {
    ParsedFen fen;
    std::string reason = ParseFen(text, fen);
    if (!reason.empty()) return reason;
    if (counters) *counters = fen.counters;
    BoardSnapshot saved;
    saved.Save();
    std::string canonical = CanonicalFen(fen);
    int side = LoadFen(canonical.c_str());
    if (InCheck(side ^ 1)) reason = "the side not to move is in check";
    if (!reason.empty() || !keep) saved.Restore();
    return reason;
}

}  // namespace

std::string FenText(const int* board, int side, const std::string& castling, int enPassant) {
    // 1. Placement from the eighth rank down, runs of empty squares as digits.
    std::string text;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int code = board[rank * 8 + file];
            if (code == EMPTY) {
                empty++;
                continue;
            }
            if (empty) text += static_cast<char>('0' + empty);
            empty = 0;
            text += kPieceLetters[code];
        }
        if (empty) text += static_cast<char>('0' + empty);
        if (rank) text += '/';
    }

    // 2. Side to move, castling rights and the en passant square.
    text += side ? " b " : " w ";
    text += castling.empty() ? "-" : castling;
    text += ' ';
    text += enPassant >= 0 ? SquareText(enPassant) : "-";
    return text;
}

std::string CastlingLetters() {
    std::string letters;
    if (WCanCastle && WCastleKingside) letters += 'K';
    if (WCanCastle && WCastleQueenside) letters += 'Q';
    if (BCanCastle && BCastleKingside) letters += 'k';
    if (BCanCastle && BCastleQueenside) letters += 'q';
    return letters;
}

std::string CheckFen(const char* text) {
    return SetUpChecked(text, false, nullptr);
}

std::string LoadFenChecked(const char* text) {
    return SetUpChecked(text, true, nullptr);
}

std::string LoadFenChecked(const char* text, FenCounters& counters) {
    return SetUpChecked(text, true, &counters);
}

}  // namespace velmorant
