#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/move.h"
#include "board/notation.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/move_entry.h"
#include "driver/newgame.h"
#include "driver/settings.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/makemove.h"
#include "search/search.h"

namespace velmorant::fuzz {

namespace {

BoardSnapshot StartPosition;  // the starting position, saved once
bool GameReady;               // hash codes and tables are built

bool SamePosition(const BoardSnapshot& a, const BoardSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBoard(const int* a, const int* b) {
    return std::memcmp(a, b, 64 * sizeof(int)) == 0;
}

// The engine's move, checked against the position it was chosen in, with
// the game record as long as it was then (its last move may open an en
// passant capture): the piece a pawn became names the promotion.
void CheckEngineMove(const BoardSnapshot& before, int side, int length) {
    BoardSnapshot after;
    after.Save();
    const int from = LastMoveFrom, to = LastMoveTo;
    const int moved = before.board[from];
    const bool promotes =
        (moved == WPAWN || moved == BPAWN) && (RankOf(to) == 0 || RankOf(to) == 7);
    const int afterLength = GameLength;
    before.Restore();
    GameLength = length;
    const int kind = LegalMoveKind(side, from, to, promotes ? PromotionLetter(after.board[to]) : 0);
    Require(kind != kNotLegal, "the engine plays only legal moves");
    after.Restore();
    GameLength = afterLength;
}

}  // namespace

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        Require(n > 0, "the input fits the pipe");
        done += static_cast<size_t>(n);
    }
}

void SilenceStdout() {
    std::fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

void StartFuzzGame() {
    if (!GameReady) {
        InitHashCodes();
        StartNewGame();
        StartPosition.Save();
        GameReady = true;
    }
    StartPosition.Restore();
    GameLength = 0;
    FiftyMoveCount = 0;
}

std::string InputText(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    return text.substr(0, text.find('\0'));
}

void CheckPosition() {
    Require(BoardIsOk(), "board and piece lists agree, one king per side");
    Require(SideToMove == kWhite || SideToMove == kBlack, "side to move is 0 or 1");
    for (int file = 0; file < 8; file++) {
        for (int square : {file, 56 + file})
            Require(Board[square] != WPAWN && Board[square] != BPAWN,
                    "no pawn on the first or last rank");
    }
    Require(GameLength >= 0 && GameLength <= kMaxGameMoves, "game record within its table");
}

void CheckMovesOfPosition() {
    // 1. The node as the search sees it: keys, castling mask, en passant.
    const int side = SideToMove;
    const int mask = CastleMaskFromRights();
    RefreshPieceCount();
    BoardSnapshot start;
    start.Save();
    const int savedFifty = FiftyMoveCount, savedLength = GameLength;
    PositionKeys keys;
    PositionHash(side, mask, keys.key1, keys.key2);
    const bool enPassant = GameLength >= 2 && EnPassantPossible(side);
    if (enPassant) {
        PositionKeys code = EnPassantCode(side);
        keys.key1 ^= code.key1;
        keys.key2 ^= code.key2;
    }

    // 2. Every generated move, made and unmade by the search, then judged
    // and played by the game's own routines.
    const int count = GenerateMoves(side, mask, 1);
    Require(count >= 0 && count <= kMaxMovesPerPly, "move count fits its row");
    for (int i = 0; i < count; i++) {
        const int from = MoveStack.from[1][i], to = MoveStack.to[1][i];
        const int kind = MoveStack.kind[1][i];
        Require(from >= 0 && from < 64 && to >= 0 && to < 64, "generated squares on the board");

        MoveUndo undo;
        ChildState child = MakeSearchMove(side, 1, i, keys, enPassant, mask, undo);
        Require(BoardIsOk(), "search make keeps board and lists in step");
        // PositionHash gives key 2 the white side code whatever the side;
        // the search swaps the side codes of both keys at every move, so a
        // child's key 2 carries both side codes over the fresh one.
        std::uint64_t fresh1, fresh2;
        PositionHash(1 - side, child.castleMask, fresh1, fresh2);
        fresh2 ^= SideCodes[kWhite] ^ SideCodes[kBlack];
        Require(child.keys.key1 == fresh1 && child.keys.key2 == fresh2,
                "incremental keys equal a fresh PositionHash");
        const bool legal = !InCheck(side);
        int afterSearch[64];
        std::memcpy(afterSearch, Board, sizeof afterSearch);
        UnmakeSearchMove(side, 1, i, undo);
        FiftyMoveCount = savedFifty;
        BoardSnapshot back;
        back.Save();
        Require(SamePosition(start, back) && GameLength == savedLength,
                "search unmake restores the position");

        const int gameKind = LegalMoveKind(side, from, to, PromotionLetter(kind));
        Require((gameKind != kNotLegal) == legal, "search and game agree on legality");
        if (legal) {
            SideToMove = side;
            PlayMove(from, to, gameKind);
            Require(SameBoard(afterSearch, Board), "search make and PlayMove give the same board");
            Require(BoardIsOk(), "PlayMove keeps board and lists in step");
            start.Restore();
        }
    }
}

void EvaluatePosition() {
    const int side = SideToMove;
    const int mask = CastleMaskFromRights();
    BoardSnapshot start;
    start.Save();
    RefreshPieceCount();
    PostEval(side, mask, -kMateScore, kMateScore);
    SpaceEval(mask);
    const int score = Quiesce(side, 0, 8, -kMateScore, kMateScore, mask);
    Require(score >= -kMateScore && score <= kMateScore, "quiescence score within the mate scores");
    BoardSnapshot back;
    back.Save();
    Require(SamePosition(start, back), "quiescence search restores the position");
}

// One turn of the program's own game loop (see the header), with the searches kept short and
// the checks of what the turn did: the engine's move legal, and the keys
// stored for an entered move those of the position it left.
void CheckedTurn(int depthCap) {
    const bool engineMoves = WaitForInput == 0;
    if (MAXDEPTH > depthCap) MAXDEPTH = depthCap;
    if (FixedDepth > depthCap) FixedDepth = depthCap;
    const int side = SideToMove, length = GameLength;
    BoardSnapshot before;
    before.Save();

    PlayTurn();

    if (engineMoves) {
        if (std::memcmp(before.board, Board, sizeof Board) != 0)
            CheckEngineMove(before, side, length);
        return;
    }
    // Entered moves were recorded when the record grew; the keys stored after
    // the last are those of the position with its mover's opponent to move
    // (whatever side a command named since). Thinking on the opponent's
    // time, the engine may have answered the reply at once: its own move,
    // last, is keyed with its own side, as the search keys every move it
    // plays.
    if (GameLength <= length) return;
    std::uint64_t key1, key2;
    // A position set up with an en passant square records the double step
    // that opened it as the game's one move, keyed as the position set up.
    if (GameLength == 1) {
        PositionHash(SideToMove, CastleMaskFromRights(), key1, key2);
        if (HashHistory[0][1] == key1 && HashHistory[1][1] == key2) return;
    }
    const bool engineAnswered = !ForceMode && !AnalyzeMode && WaitForInput == 1 && GameInProgress;
    const int mover = IsBlackPiece(Board[GameRecord.to[GameLength - 1]]) ? kBlack : kWhite;
    PositionHash(engineAnswered ? mover : 1 - mover, CastleFlags, key1, key2);
    Require(HashHistory[0][GameLength] == key1 && HashHistory[1][GameLength] == key2,
            "the stored keys of an entered move equal a fresh PositionHash");
}

}  // namespace velmorant::fuzz
