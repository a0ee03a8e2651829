#include "driver/settings.h"

#include <chrono>

namespace velmorant {

int MAXDEPTH = kDefaultMaxDepth;
int FixedDepth;
int SearchTime;
int GameTime = 300;
int TimePerMove;
int TimeLeft;
int StartTime;
int MoveTime;
int TimeCheckInterval = 75000;
int TimeCheckNodes;
int TimeUp;
int ElapsedTime;
int MovesPerControl;
int TimeIncrement;

int XboardMode;
int UciMode;
int BenchMode;
int WaitForInput = 1;
int GameInProgress = 1;
int PlayAgain = 1;
int TraceFlag;

int ForceMode;
int PostMode;
int AnalyzeMode;
int BookEnabled = 1;
int FullRand;
int EngineRating;
int OpponentRating;
int FiftyMoveCount;

std::uint64_t HashHistory[2][kGameRecordSize + 1];

std::FILE* DepthLog;
std::FILE* TraceLog;

int GetCentiseconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int>(static_cast<std::uint32_t>(ms) / 10u);
}

int PieceCensus(int& wPieces, int& bPieces, int& wPawns, int& bPawns, int& bBishops, int& bKnights,
                int& bRooks, int& bQueens, int& wBishops, int& wKnights, int& wRooks,
                int& wQueens) {
    wPieces = bPieces = wPawns = bPawns = 0;
    bBishops = bKnights = bRooks = bQueens = 0;
    wBishops = wKnights = wRooks = wQueens = 0;
    int* const whiteCount[5] = {&wPawns, &wKnights, &wBishops, &wRooks, &wQueens};
    int* const blackCount[5] = {&bPawns, &bKnights, &bBishops, &bRooks, &bQueens};
    for (int slot = 0; slot < kPieceSlots; slot++) {
        if (WPieceList[slot] >= 0) {
            int code = Board[WPieceList[slot]];
            if (code >= WPAWN && code <= WQUEEN) {
                ++*whiteCount[code];
                if (code != WPAWN) wPieces++;
            }
        }
        if (BPieceList[slot] >= 0) {
            int code = Board[BPieceList[slot]];
            if (code >= BPAWN && code <= BQUEEN) {
                ++*blackCount[code - BPAWN];
                if (code != BPAWN) bPieces++;
            }
        }
    }
    return wPieces + bPieces;
}

}  // namespace velmorant
