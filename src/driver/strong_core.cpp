/*
 * Keeps one transposition table and one search for the strong core, both made on first need, and
 * carries the classical board's game over to that core. The search is built over the table by
 * reference, so the table is resized and cleared in place and not replaced. A root comes from
 * replaying the noted game, checked against the board, with the bare position as the fallback.
 */
#include "driver/strong_core.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/opening_lines.h"
#include "driver/history.h"
#include "movegen/movegen.h"
#include "search/tt.h"

namespace velmorant {

namespace {

int StrongMegabytes = kTTDefaultMegabytes;  // the size "Hash" last asked for
std::unique_ptr<strong::TranspositionTable> Table;
// Declared after Table so that it is destroyed first, while the table it was built over still
// exists.
std::unique_ptr<strong::Search> Searcher;

// Compares two names letter by letter without regard to case.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together, so "Stron" does not match "Strong".
    return i == a.size() && !b[i];
}

// The placement and side to move of FEN text: what two set-ups of one
// position must share.
std::string PlacementAndSide(const std::string& fen) {
    const size_t space = fen.find(' ');
    return space == std::string::npos ? fen : fen.substr(0, fen.find(' ', space + 1));
}

}  // namespace

Core SearchCore = Core::kClassical;

const char* CoreName(Core core) {
    return core == Core::kStrong ? "Strong" : "Classical";
}

bool CoreFromName(const std::string& name, Core& core) {
    for (Core c : {Core::kClassical, Core::kStrong}) {
        if (!SameName(name, CoreName(c))) continue;
        core = c;
        return true;
    }
    return false;
}

strong::TranspositionTable& StrongTable() {
    if (!Table) Table = std::make_unique<strong::TranspositionTable>(StrongMegabytes);
    return *Table;
}

strong::Search& StrongSearch() {
    if (!Searcher) Searcher = std::make_unique<strong::Search>(StrongTable());
    return *Searcher;
}

bool ResizeStrongTable(int megabytes) {
    // With no table yet, nothing is allocated and the size is only noted for StrongTable; a failed
    // resize keeps the old number too.
    if (Table && !Table->Resize(megabytes)) return false;
    StrongMegabytes = megabytes;
    return true;
}

void ClearStrongCore() {
    if (Table) Table->Clear();
    if (Searcher) Searcher->ClearHistory();
}

bool StrongRootFromGame(strong::Position& root) {
    const std::string here = PositionFen();
    std::string start;
    std::vector<NotedMove> moves;
    if (NotedGame(start, moves) && root.SetFen(start)) {
        bool whole = true;
        for (const NotedMove& m : moves) {
            const std::string text = MoveText(m.from, m.to);
            // The piece left on the destination names the promotion piece
            // when a pawn moved there, and nothing otherwise.
            const char letter = PromotionLetter(m.pieceAfter);
            // A queen going d1 to d5 is tried as "d1d5" plus its letter, refused, then played
            // plain; this relies on a refused move leaving root unchanged.
            if (!(letter && root.PlayGameMove(text + letter)) && !root.PlayGameMove(text)) {
                whole = false;
                break;
            }
        }
        if (whole && PlacementAndSide(root.Fen()) == PlacementAndSide(here)) return true;
    }
    // Replaces whatever a partial replay left in root; a FiftyMoveCount of 12 appends " 12 1".
    return root.SetFen(here + " " + std::to_string(FiftyMoveCount) + " 1");
}

std::string BookMoveText(int side) {
    CastleFlags = CastleMaskFromRights();
    // BookProbe's result indexes this list, which overwrites ply 0 of MoveStack.
    const int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    const int j = BookProbe(side, count);
    if (j < 0) return "";
    std::string text = MoveText(MoveStack.from[0][j], MoveStack.to[0][j]);
    if (char letter = PromotionLetter(MoveStack.kind[0][j])) text += letter;
    return text;
}

}  // namespace velmorant
