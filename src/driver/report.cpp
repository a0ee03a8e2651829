// The search's records reach the protocol being spoken here: UCI, or the
// text protocol of the console and xboard.
#include "search/report.h"

#include "driver/announce.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "driver/xboard.h"

namespace velmorant {

void ReportIteration(const IterationReport& report) {
    if (UciMode)
        UciIteration(report);
    else
        AnnounceIteration(report);
    XboardNoteIteration(report.depth);
}

void ReportMove(const MoveReport& report) {
    // A UCI GUI hears of the move in "bestmove", once the search is over.
    // xboard hears of a move found while pondering only once the expected
    // reply has come, and of none found in analysis.
    if (!UciMode && XboardMoveWanted()) AnnounceMove(report);
}

bool SearchInterrupted() {
    return UciMode ? UciSearchInterrupted() : XboardSearchInterrupted();
}

}  // namespace velmorant
