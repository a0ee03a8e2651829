#include "search/search.h"

#include <cstdio>

#include "board/attack.h"
#include "board/board.h"
#include "board/notation.h"
#include "board/run.h"
#include "eval/material.h"
#include "eval/positional.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/tt.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

// Best lines per ply; written by RootSearch and AlphaBeta, rows never cleared.
PrimaryVariationTable PrimaryVariation;
// End of the line in each PrimaryVariation row; cleared by Think per move.
int PVLastPly[kMaxPly];

// Legal moves made by the root and principal search, less horizon calls.
long long NodesSearched;
// Quiescence calls.
long long LeafNodes;
// Transposition-table cutoffs since the program started.
long long TTHits;
// Where every search starts both node counters: 0, unless the tests move it
// (to take the counters past 32 bits in a short search).
long long NodeCountOrigin;
// 1 while internal iterative deepening may run; 2 after a zero-window search.
int IIDEnabled = 1;
// Set while the nodes searched lie on the previous iteration's line.
int FollowPV;
// Moves generated into the root list, MoveStack row 0, by Think.
int RootMoveCount;
// 1 when the move Think played captured a piece.
int LastMoveCaptured;
// Deepest ply of a principal or quiescence node since RootSearch began the
// iteration.
int SelDepth;

namespace {

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

bool Tracing() {
    return TraceFlag && TraceLog;
}

void Trace(const char* text) {
    if (Tracing()) std::fputs(text, TraceLog);
}

void TraceValue(const char* format, int value) {
    if (Tracing()) std::fprintf(TraceLog, format, value);
}

}  // namespace

void TraceMove(int indent, int from, int to, int value, int a, int b) {
    if (!TraceLog) return;
    for (int i = 0; i < indent; i++) std::fputs("    ", TraceLog);
    std::fprintf(TraceLog, "%s %d a=%d b=%d\n", MoveText(from, to).c_str(), value, a, b);
}

namespace {

int OtherSide(int side) {
    return side ? kWhite : kBlack;
}

// Whether the king of side stands attacked.
bool KingAttacked(int side) {
    return SquareAttacked(KingSquare(side), side) != 0;
}

// Whether the move (from, to, kind) just made left side's king attacked. Out
// of check, a move by another piece than the king can only open the line
// through its from-square, which is all that is looked at then.
bool MoveLeftKingAttacked(int side, bool wasInCheck, int from, int to, int kind) {
    if (wasInCheck || KingSquare(side) == to || kind == kEnPassant) return KingAttacked(side);
    return DiscoveredAttack(side, from) != 0;
}

}  // namespace

bool Checkmated(int side, int ply) {
    if (!KingAttacked(side)) return false;
    // Castling is no way out of check, and keys play no part in legality:
    // neither is carried.
    const int fifty = FiftyMoveCount;
    const int n = GenerateMoves(side, 0, ply);
    bool mated = true;
    for (int i = 0; i < n && mated; i++) {
        MoveUndo undo;
        MakeSearchMove(side, ply, i, PositionKeys{0, 0}, false, 0, undo);
        mated = MoveLeftKingAttacked(side, true, MoveStack.from[ply][i], MoveStack.to[ply][i],
                                     MoveStack.kind[ply][i]);
        UnmakeSearchMove(side, ply, i, undo);
    }
    FiftyMoveCount = fifty;
    return mated;
}

namespace {

// The score of a move that completes a hundred half-moves without a capture
// or a pawn move, for the side that made it, the child at childPly: a draw,
// unless the move mates, which wins whatever the count.
int FiftyMoveScore(int other, int childPly) {
    return Checkmated(other, childPly) ? kMateScore - (childPly >> 1) : 0;
}

// Reads the clock once the node count since the last reading reaches the
// interval; sets TimeUp and returns true when the move's budget is spent.
bool ClockExpired() {
    if (TimeCheckNodes < TimeCheckInterval) return false;
    // A GUI may stop the search at any clock check.
    if (SearchInterrupted()) {
        TimeUp = 1;
        return true;
    }
    ElapsedTime = static_cast<int>(GetCentiseconds() - StartTime);
    if (ElapsedTime > TimePerMove) {
        TimeUp = 1;
        return true;
    }
    TimeCheckNodes = 0;
    return false;
}

// The material balance for side (0 White, otherwise Black): the sum
// MaterialCount takes over the piece lists, read from the piece counts that
// make and unmake keep (the kings, one a side, cancel out).
int MaterialBalance(int side) {
    int balance = 0;
    for (int code = WPAWN; code <= WQUEEN; code++)
        balance += (PieceCount[code] - PieceCount[code + BPAWN]) * PieceValue[code];
    return side ? -balance : balance;
}

// Material value of a piece taken, as the game record notes it; nothing
// taken (-1) is worth 0.
int TakenValue(int code) {
    return code >= WPAWN && code <= EMPTY ? PieceValue[code] : 0;
}

// Three quarter plies for a recapture on the square where the opponent just
// took a piece of the same value as the one our previous move took.
int RecaptureExtension(int to) {
    const int n = GameLength;
    if (n <= 2 || to != GameRecord.to[n - 2]) return 0;
    const int ourCapture = GameRecord.captured[n - 3];
    if (ourCapture == -1) return 0;
    return TakenValue(GameRecord.captured[n - 2]) == TakenValue(ourCapture) ? 3 : 0;
}

// The move (from, to, kind) heads the line of ply, followed by the line the
// child at ply + 1 left.
void UpdatePrincipalVariation(int ply, int from, int to, int kind) {
    PrimaryVariation.from[ply][0] = from;
    PrimaryVariation.to[ply][0] = to;
    PrimaryVariation.kind[ply][0] = kind;
    const int e = PVLastPly[ply + 1];
    if (ply + 1 <= e) {
        for (int k = 0; k < e - ply && k + 1 < kPVColumns; k++) {
            PrimaryVariation.from[ply][k + 1] = PrimaryVariation.from[ply + 1][k];
            PrimaryVariation.to[ply][k + 1] = PrimaryVariation.to[ply + 1][k];
            PrimaryVariation.kind[ply][k + 1] = PrimaryVariation.kind[ply + 1][k];
        }
    }
    if (e > 0) PVLastPly[ply] = e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Draw tests
// ---------------------------------------------------------------------------

bool InsufficientMaterial() {
    return SideCannotMate(EvalWPawns, WKnights, WBishops, WRooks, WQueens) &&
           SideCannotMate(EvalBPawns, BKnights, BBishops, BRooks, BQueens);
}

// Walks the reversible moves back from the newest: each move adds one at its
// from-square and takes one at its to-square. When every square is back to
// zero, the pieces stand where they stood before those moves.
bool RepetitionFound() {
    const int last = GameLength;
    int start = last - FiftyMoveCount + 1;
    if (start < 0) start = 0;
    int counter[64] = {};
    int changed = 0;  // squares whose counter is off zero, as counted
    int repeats = 0;
    for (int i = last - 1; i >= start + 1; i--) {
        int& leave = counter[GameRecord.from[i]];
        leave += 1;
        changed += leave != 0 ? 1 : -1;
        int& arrive = counter[GameRecord.to[i]];
        arrive -= 1;
        changed += arrive != 0 ? 1 : -1;
        if (changed == 0) repeats++;
    }
    return repeats > 0;
}

// ---------------------------------------------------------------------------
// Principal variation
// ---------------------------------------------------------------------------

int MarkRootPVMove(int index, int count, int ply) {
    FollowPV = 0;
    for (int i = 0; i < count; i++) {
        if (MoveStack.from[ply][i] == PrimaryVariation.from[0][index] &&
            MoveStack.to[ply][i] == PrimaryVariation.to[0][index]) {
            MoveStack.score[ply][i] = kPVMoveScore;
            FollowPV = 1;
            return 1;
        }
    }
    return 0;
}

SearchLine RootLine() {
    SearchLine line;
    const int last = PVLastPly[0] < 0 ? 0 : PVLastPly[0];
    line.length = last < kPVColumns - 1 ? last + 1 : kPVColumns;
    for (int k = 0; k < line.length; k++) {
        line.from[k] = PrimaryVariation.from[0][k];
        line.to[k] = PrimaryVariation.to[0][k];
        line.kind[k] = PrimaryVariation.kind[0][k];
    }
    return line;
}

// ---------------------------------------------------------------------------
// Quiescence search
// ---------------------------------------------------------------------------

int Quiesce(int side, int ply, int plyLimit, int alpha, int beta, int castleRights) {
    // 1. Count the node.
    LeafNodes++;
    TimeCheckNodes++;
    if (ply > SelDepth) SelDepth = ply;

    // 2. Deep enough: no evaluation at all.
    if (ply >= plyLimit) return beta;

    // 3. Structure, with the material sums and piece counts.
    const int structure = PostEval(side, castleRights, alpha, beta);

    // 4. The positional sums count only when computed for this node.
    WhiteSpaceValue = BlackSpaceValue = 0;

    // 5. Material term.
    const int own = side ? BlackValue : WhiteValue;
    const int theirs = side ? WhiteValue : BlackValue;
    const int material = MaterialTerm(own, theirs);

    // 6. The positional terms only when the material leaves the score near the window.
    if (alpha - LazyMargin < material && material < beta + LazyMargin) SpaceEval(castleRights);

    // 7. Nobody can mate.
    if (InsufficientMaterial()) return 0;

    // 8. Stand pat.
    const int ownSpace = side ? BlackSpaceValue : WhiteSpaceValue;
    const int theirSpace = side ? WhiteSpaceValue : BlackSpaceValue;
    const int standPat = structure + material + ownSpace - theirSpace;

    // 9. Standing pat already refutes the previous move.
    if (standPat > alpha && standPat >= beta) return standPat;

    // 10. Captures and promotions.
    const int n = GenerateCaptures(side, ply);
    int best = standPat;
    int a = alpha > standPat ? alpha : standPat;

    // 11. Try them best first.
    for (int i = 0; i < n; i++) {
        // 11.1 Select.
        PickNextMove(i, n, ply);
        const int kind = MoveStack.kind[ply][i];
        const int taken = Board[MoveStack.to[ply][i]];

        // 11.2 A king can be taken: the previous move was illegal.
        if (taken == WKING || taken == BKING) return beta;

        // 11.3 Delta pruning: a plain capture that cannot lift the score to alpha.
        if (kind == 0 && PieceValue[taken] + best + 100 < alpha) continue;

        // 11.4 Make, without keys or castling rights.
        CaptureUndo undo;
        MakeCapture(side, ply, i, undo);

        // 11.5 Search the reply unless the move left the king attacked.
        if (!KingAttacked(side)) {
            const int g = -Quiesce(OtherSide(side), ply + 1, plyLimit, -beta, -a, 0);
            MoveStack.score[ply][i] = g;
            if (g > best) {
                best = g;
                if (g > a) a = g;
            }
        }

        // 11.6 Unmake.
        UnmakeCapture(side, ply, i, undo);

        // 11.7 Cutoff.
        if (best >= beta) return best;
    }

    // 12. Fail-soft result.
    return best;
}

// ---------------------------------------------------------------------------
// Principal search
// ---------------------------------------------------------------------------

int AlphaBeta(int side, int depth, int ply, int plyLimit, int alpha, int beta, int castleRights,
              std::uint64_t key1, std::uint64_t key2, int nullAllowed) {
    const int other = OtherSide(side);
    const int d = depth >> 2;
    const int wholeDepth = depth & ~3;
    if (ply > SelDepth) SelDepth = ply;

    // 1. En passant code: a pawn that may be taken en passant makes this a
    // different position from the same placement without that right.
    PositionKeys nodeKeys{key1, key2};
    bool hasEnPassant = false;
    if (GameLength >= 2 && EnPassantPossible(side)) {
        const PositionKeys code = EnPassantCode(side);
        nodeKeys.key1 ^= code.key1;
        nodeKeys.key2 ^= code.key2;
        hasEnPassant = true;
    }

    // 2. Repetition since the last irreversible move.
    if (GameLength > 6 && FiftyMoveCount > 2 && RepetitionFound()) return kRepetitionScore;

    // 3. Transposition table.
    switch (ProbeHash(nodeKeys.key1, nodeKeys.key2, d, alpha, beta, side)) {
        case kProbeLower:
            Trace("TL");
            TTHits++;
            return beta;
        case kProbeUpper:
            TTHits++;
            TraceValue("TU %d\n", alpha);
            return alpha;
        case kProbeExact:
            TTHits++;
            TraceValue("TP %d\n", alpha);
            return alpha;
        case kProbeNoNull:
            nullAllowed = 0;
            break;
        default:
            break;
    }
    const int entryAlpha = alpha;

    // 4. Horizon: settle the position with the quiescence search.
    if (depth < kOnePly || ply > plyLimit) {
        NodesSearched--;
        const int v = Quiesce(side, ply, plyLimit + 10, alpha, beta, castleRights);
        const int last = GameLength > 0 ? GameLength - 1 : 0;
        StoreHash(nodeKeys.key1, nodeKeys.key2, ply, d, GameRecord.from[last], GameRecord.to[last],
                  v, alpha, beta, side);
        return v;
    }

    // 5. In check.
    const bool inCheck = KingAttacked(side);
    const int checkExtension = inCheck ? 8 : 0;
    int mateThreatExtension = 0;

    // 6. Null move: pass, and if the opponent still cannot reach beta with a
    // reduced search, the node fails high.
    if (wholeDepth > 4 && nullAllowed == 1 && !inCheck && WPieces > 2 && BPieces > 2 &&
        WPawns > 2 && BPawns > 2) {
        // 6.1 - 6.4 Search the position with the side to move passed.
        Trace("{Start NULLMOVESEARCH\n");
        const PositionKeys nullKeys = NullMoveKeys(nodeKeys, side, hasEnPassant);
        const int reduction = depth <= 16 ? 8 : 12;
        const int v = -AlphaBeta(other, depth - reduction, ply + 1, plyLimit - 1, -beta, -beta + 1,
                                 castleRights, nullKeys.key1, nullKeys.key2, 0);
        // 6.5 Out of time.
        Trace(" End NULLMOVESEARCH}\n");
        if (TimeUp) return 0;
        // 6.6 Fail high.
        if (v >= beta) {
            StoreHash(nodeKeys.key1, nodeKeys.key2, ply, d, PrimaryVariation.from[ply][0],
                      PrimaryVariation.to[ply][0], v, alpha, beta, side);
            return v;
        }
        // 6.7 Passing would get the side mated: a threat worth extending.
        if (v <= kMateThreatScore) mateThreatExtension = 3;
    }

    // 7. Generate.
    const int n = GenerateMoves(side, castleRights, ply);
    PVLastPly[ply] = ply;

    // 8. Put the previous iteration's move of this ply first while on its line.
    bool pvMoveFound = false;
    if (FollowPV) {
        FollowPV = 0;
        for (int i = 0; i < n; i++) {
            if (MoveStack.from[ply][i] == PrimaryVariation.from[0][ply] &&
                MoveStack.to[ply][i] == PrimaryVariation.to[0][ply]) {
                MoveStack.score[ply][i] = kPVMoveScore;
                FollowPV = 1;
                pvMoveFound = true;
                break;
            }
        }
    }

    // 9. Internal iterative deepening: a shallower search of this same node
    // leaves its search values as the ordering scores of the shared row.
    if (wholeDepth > 8 && IIDEnabled == 1 && !pvMoveFound && nullAllowed == 1) {
        Trace("{Start INTPD\n");
        const int s1 =
            AlphaBeta(side, depth - 8, ply, plyLimit, alpha, beta, castleRights, key1, key2, 1);
        Trace("END INTPD Pass 1\n");
        if (TimeUp) return 0;
        if (s1 <= alpha)
            AlphaBeta(side, depth - 8, ply, plyLimit, -kMateScore, beta, castleRights, key1, key2,
                      1);
        Trace("END INTPD Pass 2}\n");
        if (TimeUp) return 0;
        IIDEnabled = 1;
    }

    // 10. Killer and history bonuses.
    AddKillerAndHistoryScores(side, ply, n);

    // 11. Move loop. Selection runs one move ahead: the entry to try next is
    // chosen as soon as the current one is in place (while a move is
    // searched only its own entry and deeper rows are written, so the choice
    // comes out as it would later), and its child's table slot is loaded
    // while the current move is searched. Loaded only after the make, the slot kept the child's probe
    // waiting for memory: 17% of the benchmark search's time went there,
    // 6.6% now, and the search takes about 7% less CPU time.
    const int savedFifty = FiftyMoveCount;
    int best = kNoScore;
    bool legalFound = false;
    bool first = true;
    int next = BestRemaining(0, n, ply);
    for (int i = 0; i < n && best < beta; i++) {
        // 11.1 Select, and look one move ahead.
        FiftyMoveCount = savedFifty;
        BringToPlace(i, next, ply);
        if (i + 1 < n) {
            next = BestRemaining(i + 1, n, ply);
            PrefetchHash(GuessChildKey2(ply, next, nodeKeys.key2), other);
        }
        const int from = MoveStack.from[ply][i];
        const int to = MoveStack.to[ply][i];
        const int kind = MoveStack.kind[ply][i];

        // 11.2 Make.
        MoveUndo undo;
        const ChildState child =
            MakeSearchMove(side, ply, i, nodeKeys, hasEnPassant, castleRights, undo);
        PrefetchHash(child.keys.key2, other);

        // 11.3 A move that leaves the king attacked is skipped.
        if (!MoveLeftKingAttacked(side, inCheck, from, to, kind)) {
            // 11.4 Count it.
            NodesSearched++;
            TimeCheckNodes++;
            legalFound = true;
            if (Tracing()) {
                std::fputs("{", TraceLog);
                TraceMove(ply, from, to, MoveStack.score[ply][i], alpha, beta);
            }

            // 11.5 Extensions and reduction.
            const int pawnPushExtension = child.pawnPush && wholeDepth == 4 ? 3 : 0;
            const int extension = (pawnPushExtension + RecaptureExtension(to) +
                                   mateThreatExtension + checkExtension) >>
                                  1;
            int reduction = 0;
            if (wholeDepth == 8 && pawnPushExtension == 0 && mateThreatExtension == 0 && !inCheck &&
                !KingAttacked(other) && MaterialBalance(side) + LazyMargin < alpha)
                reduction = 4;
            const int childDepth = depth - 4 + extension - reduction;

            // 11.6 Search: the first move with the full window, the others
            // with a zero window and a re-search when they land inside.
            int score;
            if (FiftyMoveCount >= 100) {
                score = FiftyMoveScore(other, ply + 1);
            } else if (first) {
                score = -AlphaBeta(other, childDepth, ply + 1, plyLimit, -beta, -alpha,
                                   child.castleMask, child.keys.key1, child.keys.key2, 1);
                first = false;
            } else {
                IIDEnabled = 2;
                score = -AlphaBeta(other, childDepth, ply + 1, plyLimit, -alpha - 1, -alpha,
                                   child.castleMask, child.keys.key1, child.keys.key2, 1);
                if (!TimeUp && alpha < score && score < beta)
                    score = -AlphaBeta(other, childDepth, ply + 1, plyLimit, -beta, -alpha,
                                       child.castleMask, child.keys.key1, child.keys.key2, 1);
            }

            // 11.7 The row keeps the search value.
            MoveStack.score[ply][i] = score;
            if (Tracing()) {
                TraceMove(ply, from, to, score, alpha, beta);
                std::fputs("}\n", TraceLog);
            }

            // 11.8 A better move.
            if (score > best && !TimeUp) {
                best = score;
                if (score > alpha) {
                    alpha = score;
                    if (score >= beta)
                        RecordCutoff(side, ply, from, to, d);
                    else
                        UpdatePrincipalVariation(ply, from, to, kind);
                }
            }
        }

        // 11.9 Unmake.
        UnmakeSearchMove(side, ply, i, undo);
        FiftyMoveCount = savedFifty;

        // 11.10 Clock.
        if (FixedDepth == 0) {
            if (TimeUp) return 0;
            if (ClockExpired()) return 0;
        }
    }

    // 12. Result: mate scores shrink by one per full move from the root.
    int result;
    if (legalFound)
        result = best;
    else
        result = inCheck ? (ply >> 1) - kMateScore : 0;

    // 13. History bonus for the best move of a node that ended inside the window.
    if (alpha <= result && result < beta)
        History[side ? 1 : 0][PrimaryVariation.from[ply][0] & 63]
               [PrimaryVariation.to[ply][0] & 63] += (d * d) >> 2;

    // 14. Store and return.
    StoreHash(nodeKeys.key1, nodeKeys.key2, ply, d, PrimaryVariation.from[ply][0],
              PrimaryVariation.to[ply][0], result, entryAlpha, beta, side);
    return result;
}

// ---------------------------------------------------------------------------
// Root search
// ---------------------------------------------------------------------------

int RootSearch(int initDepth, int& best, int alpha, int beta, int& legalCount, int& legalFound,
               int depth, int side, std::uint64_t key1, std::uint64_t key2) {
    const int other = OtherSide(side);

    // 1. Save the fifty-move count; the iteration may run INTPD.
    const int savedFifty = FiftyMoveCount;
    IIDEnabled = 1;

    // 2. From the second iteration on, search the previous best move first
    // and follow its line.
    if (depth == initDepth)
        FollowPV = 0;
    else
        MarkRootPVMove(0, RootMoveCount, 0);

    // 3. Trace.
    TraceValue("starting depth = %d\n", depth + 1);

    // 4. Set up.
    legalFound = 0;
    SelDepth = 0;
    const bool inCheck = KingAttacked(side);
    int bestIndex = 0;
    int moveNumber = 0;  // legal moves of this iteration so far
    bool first = true;
    const int childDepth = inCheck ? depth + 8 : depth;
    int plyLimit = ((depth >> 1) & ~1) + 2;
    if (plyLimit > kMaxPlyLimit) plyLimit = kMaxPlyLimit;
    const PositionKeys rootKeys{key1, key2};

    // 5. Every root move.
    for (int i = 0; i < RootMoveCount && best < beta; i++) {
        // 5.1 Select.
        FiftyMoveCount = savedFifty;
        PickNextMove(i, RootMoveCount, 0);
        const int from = MoveStack.from[0][i];
        const int to = MoveStack.to[0][i];
        const int kind = MoveStack.kind[0][i];

        // 5.2 Make.
        MoveUndo undo;
        const ChildState child = MakeSearchMove(side, 0, i, rootKeys, false, CastleFlags, undo);
        PrefetchHash(child.keys.key2, other);

        if (MoveLeftKingAttacked(side, inCheck, from, to, kind)) {
            // 5.3 Illegal: sorts behind every legal move next iteration.
            MoveStack.score[0][i] = -kMateScore;
        } else {
            // 5.4 Count it.
            legalFound = 1;
            NodesSearched++;
            TimeCheckNodes++;
            legalCount++;
            ReportRootMove({depth / kOnePly + 1, side, from, to, kind, ++moveNumber});
            if (Tracing()) {
                std::fputs("{", TraceLog);
                TraceMove(0, from, to, MoveStack.score[0][i], alpha, beta);
            }

            // 5.5 Search; the root passes its full depth to its children.
            int score;
            if (FiftyMoveCount >= 100) {
                score = FiftyMoveScore(other, 1);
            } else if (first) {
                score = -AlphaBeta(other, childDepth, 1, plyLimit, -beta, -alpha, child.castleMask,
                                   child.keys.key1, child.keys.key2, 1);
                first = false;
            } else {
                score = -AlphaBeta(other, childDepth, 1, plyLimit, -alpha - 1, -alpha,
                                   child.castleMask, child.keys.key1, child.keys.key2, 1);
                if (!TimeUp && alpha < score && score < beta)
                    score = -AlphaBeta(other, childDepth, 1, plyLimit, -beta, -alpha,
                                       child.castleMask, child.keys.key1, child.keys.key2, 1);
            }
            MoveStack.score[0][i] = score;
            if (Tracing()) {
                TraceMove(0, from, to, score, alpha, beta);
                std::fputs("}\n", TraceLog);
            }
            if (!TimeUp && score > best) {
                best = score;
                bestIndex = i;
                if (score > alpha) {
                    UpdatePrincipalVariation(0, from, to, kind);
                    alpha = score;
                }
            }
        }

        // 5.6 Unmake.
        UnmakeSearchMove(side, 0, i, undo);
        FiftyMoveCount = savedFifty;

        // 5.7 Clock.
        if (FixedDepth == 0) {
            if (TimeUp) return bestIndex;
            if (ClockExpired()) return bestIndex;
        }
    }

    // 6. No legal move: mated or stalemated.
    if (!TimeUp && !legalFound) best = inCheck ? -kMateScore : 0;

    // 7. The best move's place in the root list.
    return bestIndex;
}

}  // namespace velmorant
