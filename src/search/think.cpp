#include "search/think.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/hash.h"
#include "board/move.h"
#include "book/book.h"
#include "driver/settings.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/ordering.h"
#include "search/search.h"

namespace velmorant {

namespace {

char FileLetter(int square) {
    return "abcdefgh"[square & 7];
}
int RankDigit(int square) {
    return (square >> 3) + 1;
}

// Whether the move from a square to another is a pawn move or a capture,
// judged before it is played: it resets the fifty-move count.
bool IrreversibleMove(int from, int to) {
    return Board[from] == WPAWN || Board[from] == BPAWN || Board[to] != EMPTY;
}

// Prints the engine's move for xboard: "\n12. ... e7e8" and the suffix.
void PrintXboardMove(int from, int to, const char* suffix) {
    if (UciMode) return;
    std::printf("\n%d. ... %c%d%c%d%s", GameLength / 2 + 1, FileLetter(from), RankDigit(from),
                FileLetter(to), RankDigit(to), suffix);
    std::fflush(stdout);
}

// Plays book move j of the root list and announces it.
int PlayBookMove(int j) {
    const int from = MoveStack.from[0][j];
    const int to = MoveStack.to[0][j];
    LastMoveFrom = from;
    LastMoveTo = to;
    FiftyMoveCount = IrreversibleMove(from, to) ? 0 : FiftyMoveCount + 1;
    PlayMove(from, to, MoveStack.kind[0][j]);
    if (XboardMode) PrintXboardMove(from, to, "\n");
    return 0;
}

// The move line's promotion suffix for xboard.
const char* PromotionSuffix(int kind) {
    switch (kind) {
        case WKNIGHT:
        case BKNIGHT:
            return "n\n";
        case WBISHOP:
        case BBISHOP:
            return "b\n";
        case WROOK:
        case BROOK:
            return "r\n";
        case WQUEEN:
        case BQUEEN:
            return "q\n";
        default:
            return "\n";
    }
}

}  // namespace

void PrintThinkingLine(int iteration, int best) {
    if (UciMode) {
        PrintUciInfo(iteration, best);
        return;
    }
    std::printf("%d %d %d %ld %s\n", iteration + 1, best / 10, ElapsedTime,
                static_cast<long>(NodesSearched) + LeafNodes, PVText().c_str());
    std::fflush(stdout);
}

// The moves of the root's line that are legal one after the other, each
// with its promotion letter. The line's tail can hold moves left over from an
// earlier line, which a UCI GUI must not be shown. The board is restored;
// the last move-stack row serves as scratch space.
std::string LegalLineText(int side) {
    BoardSnapshot saved;
    saved.Save();
    const int gameLength = GameLength;
    const int scratch = kMaxPly - 1;
    std::string text;
    for (int k = 0; k <= PVLastPly[0] && k < kPVColumns; k++) {
        const int from = PrimaryVariation.from[0][k], to = PrimaryVariation.to[0][k];
        const int kind = PrimaryVariation.kind[0][k];
        int castle = 0;
        if (WCanCastle) castle |= (WCastleKingside ? 1 : 0) | (WCastleQueenside ? 2 : 0);
        if (BCanCastle) castle |= (BCastleKingside ? 4 : 0) | (BCastleQueenside ? 8 : 0);
        const int n = GenerateMoves(side, castle, scratch);
        bool found = false;
        for (int i = 0; i < n && !found; i++) {
            found = MoveStack.from[scratch][i] == from && MoveStack.to[scratch][i] == to &&
                    MoveStack.kind[scratch][i] == kind;
        }
        if (!found || GameLength >= kGameRecordSize) break;
        SideToMove = side;
        PlayMove(from, to, kind);
        if (SquareAttacked(KingSquare(side), side)) break;
        GameRecord.from[GameLength] = from;
        GameRecord.to[GameLength] = to;
        GameLength++;
        text += ' ';
        text += FileLetter(from);
        text += std::to_string(RankDigit(from));
        text += FileLetter(to);
        text += std::to_string(RankDigit(to));
        const char* suffix = PromotionSuffix(kind);
        if (suffix[0] != '\n') text += suffix[0];
        side ^= 1;
    }
    GameLength = gameLength;
    saved.Restore();
    return text;
}

// The same figures in the form of a UCI "info" line: mate scores as moves to
// mate, time in milliseconds, and the legal part of the line.
void PrintUciInfo(int iteration, int best) {
    const long long nodes = static_cast<long long>(NodesSearched) + LeafNodes;
    const int elapsed = GetCentiseconds() - StartTime;
    std::string score;
    if (best > kMateFound)
        score = "mate " + std::to_string(kMateScore - best + 1);
    else if (best < -kMateFound)
        score = "mate -" + std::to_string(best + kMateScore);
    else
        score = "cp " + std::to_string(best / 10);
    std::printf("info depth %d score %s nodes %lld nps %lld time %d pv%s\n", iteration + 1,
                score.c_str(), nodes, elapsed > 0 ? nodes * 100 / elapsed : nodes, elapsed * 10,
                LegalLineText(SideToMove).c_str());
    std::fflush(stdout);
}

int Think(int side) {
    // 1. Clock. A fixed time per move replaces the budget of the game loop.
    if (FixedDepth == 0) StartTime = GetCentiseconds();
    TimeCheckNodes = 0;
    if (SearchTime != 0) {
        TimeCheckInterval = SearchTime * 15000;
        TimePerMove = SearchTime * 95;
        TimeLeft = TimePerMove * 100;
        TimeUp = 0;
    }

    // 2. Castling mask from the game's rights.
    CastleFlags = 0;
    if (WCanCastle) {
        if (WCastleKingside) CastleFlags += 1;
        if (WCastleQueenside) CastleFlags += 2;
    }
    if (BCanCastle) {
        if (BCastleKingside) CastleFlags += 4;
        if (BCastleQueenside) CastleFlags += 8;
    }

    // 3. Keys of the root.
    std::uint64_t key1 = 0, key2 = 0;
    PositionHash(side, CastleFlags, key1, key2);

    // 4. The root list, generated once for every iteration.
    RootMoveCount = GenerateMoves(side, CastleFlags, 0);

    // 5. Book.
    if (BenchMode == 0 && BookEnabled && !FullRand) {
        const int j = BookProbe(side);
        if (j >= 0) return PlayBookMove(j);
    }

    // 6. Fresh search tables, and the piece counts the null move reads. The
    // lines of an earlier move are wiped too: the search follows row 0 and
    // credits the history of each row's first move, so a leftover line would
    // make the tree depend on what was searched before.
    for (int& last : PVLastPly) last = 0;
    PrimaryVariation = PrimaryVariationTable{};
    ClearOrderingTables();
    FollowPV = 0;
    RefreshPieceCount();

    // 7. Iterative deepening; iteration k searches k + 1 plies. Depths the
    // per-ply tables cannot hold are not started.
    const int maxDepth = MAXDEPTH < kMaxSearchDepth ? MAXDEPTH : kMaxSearchDepth;
    int iteration = 1;
    int best = kNoRootScore, lastbest = kNoRootScore;
    int besti = 0, lastbesti = 0;
    int alegalmove = 0, lastalegalmove = 0;
    int legalCount = 0;
    bool lastIterationDone = false;  // the loop ran every iteration MAXDEPTH allows
    if (maxDepth > 1) {
        for (;;) {
            // 7.1 - 7.2 One iteration; with under a second on the clock, a
            // single search of three plies. That search still reads the
            // clock: on a short clock with no increment a long game would
            // otherwise pay for a full three-ply search on every move and
            // lose on time. Cut off, or with no centisecond to spend, the
            // move comes from the two-ply search of step 8.
            best = kNoRootScore;
            if (TimeLeft <= 100 && FixedDepth <= 0) {
                if (TimePerMove > 0)
                    besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove,
                                       16, side, key1, key2);
                else
                    TimeUp = 1;
                if (TimeUp) break;
                iteration = 2;
                legalCount = 1;
            } else {
                besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove,
                                   4 * iteration, side, key1, key2);
            }

            // 7.3 An iteration cut off by the clock does not count.
            if (FixedDepth == 0) {
                if (TimeUp) break;
                lastbest = best;
                lastalegalmove = alegalmove;
                lastbesti = besti;
            }

            // 7.4 Thinking line.
            if (PostMode == 1) PrintThinkingLine(iteration, best);

            // 7.5 A single legal move or a mate ends the search; so does the
            // last iteration MAXDEPTH allows, which leaves iteration at it so
            // that the depth reported is the depth searched.
            if (legalCount == 1 || best > kMateFound) break;
            if (iteration + 1 >= maxDepth) {
                lastIterationDone = true;
                break;
            }
            iteration++;
        }
    }

    // 8. Make sure a move of this position was found.
    if (FixedDepth == 0) {
        if (iteration > 1 && best == kNoRootScore) {
            // The last iteration completed no root move: report the one before.
            best = lastbest;
            alegalmove = lastalegalmove;
            if (PostMode == 1) PrintThinkingLine(iteration, best);
        }
        if (iteration <= 1 && !lastIterationDone && best < kMateFound) {
            // The first iteration was cut off, ended the loop with a single
            // legal move, or never ran: search it again without the clock.
            TimeUp = 0;
            FixedDepth = 2;
            besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove,
                               4 * iteration, side, key1, key2);
            FixedDepth = 0;
            if (PostMode == 1) PrintThinkingLine(iteration, best);
            lastbest = best;
            lastalegalmove = alegalmove;
            lastbesti = besti;
        }
    } else if (maxDepth <= 1) {
        // A fixed depth under two plies still needs the first iteration.
        besti = RootSearch(4, best, -kMateScore, kMateScore, legalCount, alegalmove, 4, side, key1,
                           key2);
        if (PostMode == 1) PrintThinkingLine(iteration, best);
    }

    // 9. Figures of the search.
    if (DepthLog) {
        std::fprintf(DepthLog,
                     "FixedDepth %d  depth %d  initdepth %d  best %d  lastbest %d besti %d  "
                     "lastbesti %d  alegalmove %d  lastalegalmove %d\n",
                     FixedDepth, iteration, 1, best, lastbest, besti, lastbesti, alegalmove,
                     lastalegalmove);
    }

    // 10. The chosen index, at the console.
    if (!XboardMode) std::printf("besti = %d\n", besti);

    // 11. No legal move: checkmate or stalemate.
    if (alegalmove == 0 && best < kMateFound) {
        if (SquareAttacked(KingSquare(side), side)) {
            if (!UciMode) std::printf(side == kWhite ? "Black mates!\n" : "White mates!\n");
            best = -kMateScore;
        } else {
            if (!UciMode) std::printf("Drawn Game!\n");
            best = 0;
        }
        GameInProgress = 0;
        std::fflush(stdout);
        return best;
    }

    // 12. Play the first move of the principal variation.
    LastMoveCaptured = 0;
    const int from = PrimaryVariation.from[0][0];
    const int to = PrimaryVariation.to[0][0];
    const int kind = PrimaryVariation.kind[0][0];
    LastMoveFrom = from;
    LastMoveTo = to;
    if (Board[to] != EMPTY) LastMoveCaptured = 1;
    FiftyMoveCount = IrreversibleMove(from, to) ? 0 : FiftyMoveCount + 1;
    PlayMove(from, to, kind);

    // 13. Depth reached, to the log.
    if (DepthLog) {
        std::fprintf(DepthLog, "move# %i  searched depth %i\n", GameLength / 2 + 1, iteration + 1);
        std::fflush(DepthLog);
    }

    // 14. Announce.
    if (!XboardMode)
        std::printf("Branch Factor = %d\n", RootMoveCount);
    else
        PrintXboardMove(from, to, PromotionSuffix(kind));

    // 15. The fifty-move rule ends the game after this move.
    if (FiftyMoveCount >= 100) {
        if (!UciMode) std::printf("1/2-1/2 {Draw by 50 Move Rule}\n");
        best = 0;
        GameInProgress = 0;
    }
    std::fflush(stdout);

    // 16. Keys of the new position for the repetition test.
    if (GameLength + 1 <= kGameRecordSize) {
        std::uint64_t after1 = 0, after2 = 0;
        PositionHash(side, CastleFlags, after1, after2);
        HashHistory[0][GameLength + 1] = after1;
        HashHistory[1][GameLength + 1] = after2;
    }

    // 17. The game score.
    return best;
}

}  // namespace velmorant
