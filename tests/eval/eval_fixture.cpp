/*
 * Runs the evaluator on a FEN and collects the results it leaves in globals, and builds a
 * colour-swapped FEN by text handling alone. Each evaluation overwrites the shared board and
 * evaluator state of the one before, so figures to be compared must be kept in the returned
 * struct.
 */
#include "eval_fixture.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "position_check.h"

namespace velmorant::testing {

EvalFigures EvaluateFen(const std::string& fen, int gameLength) {
    SetUpPosition(fen.c_str());
    GameLength = gameLength;
    RefreshPieceCount();
    EvalFigures figures{};
    // A narrower window could let PostEval stop on material alone, before the structural totals
    // are worked out.
    figures.postEval = PostEval(SideToMove, CastleFlags, -999999, 999999);
    SpaceEval(CastleFlags);
    figures.whiteStructure = WhiteStructureValue;
    figures.blackStructure = BlackStructureValue;
    figures.whiteSpace = WhiteSpaceValue;
    figures.blackSpace = BlackSpaceValue;
    return figures;
}

namespace {

std::string SwapCase(std::string text) {
    for (char& c : text) {
        if (std::isupper(static_cast<unsigned char>(c)))
            c = static_cast<char>(std::tolower(c));
        else if (std::islower(static_cast<unsigned char>(c)))
            c = static_cast<char>(std::toupper(c));
    }
    return text;
}

}  // namespace

std::string MirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, rest;
    in >> placement >> side >> castling;
    // The remainder keeps its leading space, so the return statement adds no separator before it.
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::istringstream rows(placement);
    for (std::string row; std::getline(rows, row, '/');) ranks.push_back(row);
    std::string mirrored;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!mirrored.empty()) mirrored += '/';
        mirrored += SwapCase(*it);
    }
    std::string rights;
    for (char c : std::string("KQkq")) {
        // Looking up the swapped letter while walking KQkq keeps the usual order: "Kq" becomes
        // "Qk".
        if (castling.find(SwapCase(std::string(1, c))) != std::string::npos) rights += c;
    }
    return mirrored + (side == "w" ? " b " : " w ") + (rights.empty() ? "-" : rights) + rest;
}

}  // namespace velmorant::testing
