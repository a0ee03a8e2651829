// The validating position reader: FEN text from a GUI or a file, as
// "setboard", position files, test suites and the book hand it over.
//
// A refused text must leave the game's position untouched; an accepted one
// must give a position the engine can play: sound board and lists, no pawn
// on the back ranks, the side not to move out of check, castling rights only
// where king and rook stand at home, and moves, keys and evaluation that
// survive the sanitizers.
#include <cstring>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/setup.h"
#include "fuzz_support.h"

using namespace velmorant;
using velmorant::fuzz::Require;

namespace {

bool SamePosition(const BoardSnapshot& a, const BoardSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A castling right is kept only with its king and rook on their home squares.
void CheckCastlingRights() {
    if (WCanCastle) Require(Board[E1] == WKING, "white castling needs the king on e1");
    if (BCanCastle) Require(Board[E8] == BKING, "black castling needs the king on e8");
    if (WCanCastle && WCastleKingside) Require(Board[H1] == WROOK, "K needs a rook on h1");
    if (WCanCastle && WCastleQueenside) Require(Board[A1] == WROOK, "Q needs a rook on a1");
    if (BCanCastle && BCastleKingside) Require(Board[H8] == BROOK, "k needs a rook on h8");
    if (BCanCastle && BCastleQueenside) Require(Board[A8] == BROOK, "q needs a rook on a8");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartFuzzGame();
    const std::string text = fuzz::InputText(data, size);

    // 1. Checking alone changes nothing, and setting up gives the same verdict.
    BoardSnapshot before;
    before.Save();
    const std::string checked = CheckFen(text.c_str());
    BoardSnapshot afterCheck;
    afterCheck.Save();
    Require(SamePosition(before, afterCheck), "CheckFen leaves the position alone");
    const std::string reason = LoadFenChecked(text.c_str());
    Require(reason == checked, "CheckFen and LoadFenChecked agree");

    // 2. A refused text leaves the game's position as it was.
    if (!reason.empty()) {
        BoardSnapshot afterRefusal;
        afterRefusal.Save();
        Require(SamePosition(before, afterRefusal), "a refused position changes nothing");
        return 0;
    }

    // 3. An accepted one is a position the engine can play from.
    fuzz::CheckPosition();
    Require(!InCheck(1 - SideToMove), "the side not to move is not in check");
    CheckCastlingRights();
    RebuildPieceLists();
    fuzz::CheckPosition();
    fuzz::CheckMovesOfPosition();
    fuzz::EvaluatePosition();
    return 0;
}
