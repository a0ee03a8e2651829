/*
 * Turns a text of opening lines into distinct positions by playing each line on the engine's
 * global board. For each move, CollectOpeningPositions has FindRootMove fill MoveStack row 0 and
 * pick an index, which PlayRootMove uses before that row is generated again. Board, SideToMove,
 * CastleFlags and GameLength carry the state from move to move, so a line must begin with
 * StartOpeningLine.
 */
#include "book/opening_lines.h"

#include <cstring>
#include <set>
#include <sstream>

#include "board/attack.h"
#include "board/board.h"
#include "board/move.h"
#include "board/setup.h"
#include "movegen/movegen.h"

namespace velmorant {

namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Squares count from a1 = 0 by rank: "e4" gives 3 * 8 + 4 = 28.
int ParseSquare(const char* text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
    return (text[1] - '1') * 8 + (text[0] - 'a');
}

}  // namespace

std::vector<OpeningLine> ParseOpeningLines(const std::string& text) {
    std::vector<OpeningLine> lines;
    std::istringstream in(text);
    std::string row;
    // The number advances on blank and comment rows too, so error messages match the text's own
    // line numbers.
    for (int number = 1; std::getline(in, row); number++) {
        std::istringstream words(row.substr(0, row.find('#')));
        OpeningLine line{number, {}};
        for (std::string move; words >> move;) line.moves.push_back(move);
        if (!line.moves.empty()) lines.push_back(line);
    }
    return lines;
}

void StartOpeningLine() {
    LoadFenChecked(kStartFen);
    RebuildPieceLists();
    CastleFlags = CastleMaskFromRights();
    GameLength = 0;
}

int FindRootMove(const std::string& text) {
    // 1. Squares and the promotion letter.
    if (text.size() != 4 && text.size() != 5) return -1;
    int from = ParseSquare(text.c_str()), to = ParseSquare(text.c_str() + 2);
    if (from < 0 || to < 0) return -1;
    int kind = 0;
    if (text.size() == 5) {
        const char* letter = std::strchr("nbrq", text[4]);
        if (!letter) return -1;
        kind = static_cast<int>(letter - "nbrq") + WKNIGHT + (SideToMove ? BPAWN : WPAWN);
    }

    // 2. The generator's move with those squares; a pawn reaching the last
    // rank needs its letter.
    CastleFlags = CastleMaskFromRights();
    int count = GenerateMoves(SideToMove, CastleFlags, 0);
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[0][i] != from || MoveStack.to[0][i] != to) continue;
        // En passant counts as kind 0 because its text, such as "e5d6", carries no mark. A
        // promotion keeps its piece code, so "e7e8" without a letter matches nothing.
        int generated = MoveStack.kind[0][i] == kEnPassant ? 0 : MoveStack.kind[0][i];
        if (generated == kind) return i;
    }
    return -1;
}

bool PlayRootMove(int i) {
    int from = MoveStack.from[0][i], to = MoveStack.to[0][i];
    int side = SideToMove;
    PlayMove(from, to, MoveStack.kind[0][i]);
    GameRecord.from[GameLength] = from;
    GameRecord.to[GameLength] = to;
    GameRecord.captured[GameLength] = -1;
    GameLength++;
    SideToMove = side ^ 1;
    CastleFlags = CastleMaskFromRights();
    // The side was saved before the turn passed, so this tests the king of the player who just
    // moved.
    return !InCheck(side);
}

std::string PositionFen() {
    // The square a double step passed, when a pawn stands ready to take.
    int passed = -1;
    int from, to;
    if (LastHalfMove(from, to)) {
        int pawn = Board[to], enemy = SideToMove ? BPAWN : WPAWN;
        bool doubleStep = (pawn == WPAWN || pawn == BPAWN) && (from - to == 16 || to - from == 16);
        // The file tests stop a neighbour from wrapping to another rank: a4 is 24, and 23 is h3.
        bool ready = (FileOf(to) > 0 && Board[to - 1] == enemy) ||
                     (FileOf(to) < 7 && Board[to + 1] == enemy);
        // After e2e4 this is (12 + 28) / 2 = 20, which is e3.
        if (doubleStep && ready) passed = (from + to) / 2;
    }
    return FenText(Board, SideToMove, CastlingLetters(), passed);
}

std::string CollectOpeningPositions(const std::string& text,
                                    std::vector<OpeningPosition>& positions) {
    std::set<std::string> seen;
    for (const OpeningLine& line : ParseOpeningLines(text)) {
        StartOpeningLine();
        std::vector<std::string> played;
        for (const std::string& move : line.moves) {
            std::string where = "line " + std::to_string(line.lineNumber) + ", move " +
                                std::to_string(played.size() + 1) + " (" + move + "): ";
            int i = FindRootMove(move);
            if (i < 0) return where + "no such move in " + PositionFen();
            // Taken before the move, since a refused move stays on the board.
            std::string before = PositionFen();
            if (!PlayRootMove(i)) return where + "leaves the king in check in " + before;
            played.push_back(move);
            // The book cannot tell positions apart by the en passant square.
            std::string fen = PositionFen();
            // The key drops the last field, so positions differing only in en passant square count
            // once, and the first one's text is kept.
            if (seen.insert(fen.substr(0, fen.rfind(' '))).second)
                positions.push_back({fen, played});
        }
    }
    return "";
}

}  // namespace velmorant
