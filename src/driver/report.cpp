// The search's records reach the protocol being spoken here: UCI, or the
// text protocol of the console and xboard.
#include "search/report.h"

#include "driver/announce.h"
#include "driver/benchmark.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "driver/xboard.h"

namespace velmorant {

// The benchmark for testing frameworks prints its totals and nothing else.
void ReportIteration(const IterationReport& report) {
    if (BenchMode == kSignatureBench) return;
    if (UciMode)
        UciIteration(report);
    else
        AnnounceIteration(report);
    XboardNoteIteration(report.depth);
}

void ReportMove(const MoveReport& report) {
    if (BenchMode == kSignatureBench) return;
    // A UCI GUI hears of the move in "bestmove", once the search is over.
    // xboard hears of a move found while pondering only once the expected
    // reply has come, and of none found in analysis.
    if (UciMode)
        UciMove(report);
    else if (XboardMoveWanted())
        AnnounceMove(report);
}

void ReportRootMove(const RootMoveReport& report) {
    if (BenchMode == kSignatureBench) return;
    if (UciMode)
        UciRootMove(report);
    else
        XboardRootMove(report);
}

bool SearchInterrupted() {
    return UciMode ? UciSearchInterrupted() : XboardSearchInterrupted();
}

}  // namespace velmorant
