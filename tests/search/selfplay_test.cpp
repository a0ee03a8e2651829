// Whole games of the engine against itself at a shallow fixed depth: every
// move Think plays is legal, the board stays sound, and each game reaches a
// proper end.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "position_check.h"
#include "search/makemove.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"
#include "search_fixture.h"

namespace velmorant {
namespace {

using testing::LegalMoves;
using testing::SearchTest;

// How a game ended.
enum class End { kMate, kNoMove, kFiftyMoves, kRepetition, kMaterial, kUnfinished };

TEST_F(SearchTest, SelfPlayedGamesUseOnlyLegalMovesAndEnd) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 1",
        "8/5pk1/6p1/3P4/8/5K2/5PP1/8 w - - 0 1",
        "4k3/1P6/8/8/8/8/5p2/4K3 w - - 0 1",
    };
    constexpr int kMaxHalfMoves = 800;
    std::map<End, int> ends;
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        Position(start, 3);
        std::map<std::tuple<std::uint64_t, std::uint64_t, int>, int> seen;
        End end = End::kUnfinished;
        int played = 0;
        while (played < kMaxHalfMoves) {
            const int side = SideToMove;
            const auto legal = LegalMoves(side, CastleMaskFromRights());
            const int score = RunThink();
            if (GameInProgress == 0 && legal.empty()) {
                end = End::kNoMove;
                break;
            }
            // The move played was one of the legal moves.
            const int kind = PrimaryVariation.kind[0][0];
            ASSERT_TRUE(legal.count({LastMoveFrom, LastMoveTo, kind}))
                << "illegal move " << LastMoveFrom << "-" << LastMoveTo << " after " << played;
            ASSERT_TRUE(BoardIsOk()) << "after " << played;
            played++;
            if (score == 999999) {
                end = End::kMate;
                break;
            }
            if (GameInProgress == 0) {
                end = End::kFiftyMoves;
                break;
            }
            // What the game loop does after a move.
            GameRecord.from[GameLength] = LastMoveFrom;
            GameRecord.to[GameLength] = LastMoveTo;
            GameLength++;
            SideToMove ^= 1;
            if (GameLength > 15) RebuildPieceLists();
            ClearHashTables();
            RefreshTables();
            TTEnabled = PieceCensus(WPieces, BPieces, WPawns, BPawns, BBishops, BKnights, BRooks,
                                    BQueens, WBishops, WKnights, WRooks, WQueens) > 14
                            ? 0
                            : 1;
            if (SideCannotMate(WPawns, WKnights, WBishops, WRooks, WQueens) &&
                SideCannotMate(BPawns, BKnights, BBishops, BRooks, BQueens)) {
                end = End::kMaterial;
                break;
            }
            std::uint64_t k1, k2;
            PositionHash(SideToMove, CastleMaskFromRights(), k1, k2);
            if (++seen[{k1, k2, SideToMove}] == 3) {
                end = End::kRepetition;
                break;
            }
        }
        EXPECT_NE(end, End::kUnfinished) << "no end after " << played << " half-moves";
        ends[end]++;
    }
    // At least one game is decided on the board rather than drawn by a rule.
    EXPECT_GT(ends[End::kMate] + ends[End::kNoMove], 0);
}

}  // namespace
}  // namespace velmorant
