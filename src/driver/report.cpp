// The search's records reach the protocol being spoken here: UCI, or the
// text protocol of the console and xboard.
#include "search/report.h"

#include "driver/announce.h"
#include "driver/benchmark.h"
#include "driver/settings.h"
#include "driver/uci.h"

namespace velmorant {

// The benchmark for testing frameworks prints its totals and nothing else.
void ReportIteration(const IterationReport& report) {
    if (BenchMode == kSignatureBench) return;
    if (UciMode)
        UciIteration(report);
    else
        AnnounceIteration(report);
}

void ReportMove(const MoveReport& report) {
    if (BenchMode == kSignatureBench) return;
    // A UCI GUI hears of the move in "bestmove", once the search is over.
    if (UciMode)
        UciMove(report);
    else
        AnnounceMove(report);
}

void ReportRootMove(const RootMoveReport& report) {
    if (BenchMode == kSignatureBench) return;
    if (UciMode) UciRootMove(report);
}

bool SearchInterrupted() {
    return UciMode && UciSearchInterrupted();
}

}  // namespace velmorant
