#include "driver/strong_core.h"

#include <cctype>
#include <memory>

#include "board/board.h"
#include "board/notation.h"
#include "book/book.h"
#include "movegen/movegen.h"
#include "search/tt.h"

namespace velmorant {

namespace {

int StrongMegabytes = kTTDefaultMegabytes;  // the size "Hash" last asked for
std::unique_ptr<strong::TranspositionTable> Table;
std::unique_ptr<strong::Search> Searcher;

// Compares two names letter by letter without regard to case.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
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
    if (Table && !Table->Resize(megabytes)) return false;
    StrongMegabytes = megabytes;
    return true;
}

void ClearStrongCore() {
    if (Table) Table->Clear();
    if (Searcher) Searcher->ClearHistory();
}

std::string BookMoveText(int side) {
    CastleFlags = CastleMaskFromRights();
    const int count = GenerateMoves(side, CastleMaskFromRights(), 0);
    const int j = BookProbe(side, count);
    if (j < 0) return "";
    std::string text = MoveText(MoveStack.from[0][j], MoveStack.to[0][j]);
    if (char letter = PromotionLetter(MoveStack.kind[0][j])) text += letter;
    return text;
}

}  // namespace velmorant
