// Shared by the fuzz targets: the invariants every reader of outside text
// must leave intact, checked after each input. A broken invariant aborts with
// a message, which libFuzzer reports as a crash and saves the input for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmorant::fuzz {

// Stops the run with the name of the broken invariant when ok is false.
void Require(bool ok, const char* what);

// Writes the whole text to a descriptor (a pipe standing in for standard
// input), stopping the run if it cannot.
void WriteAll(int fd, const std::string& text);

// Sends the engine's console output to /dev/null (libFuzzer reports on
// standard error), so that boards and thinking lines do not slow the run.
void SilenceStdout();

// Hash codes and a new game, once per process; later calls only put the
// starting position back (snapshot), which is far cheaper than InitGame.
void StartFuzzGame();

// The input as text, cut at its first NUL as a C string would be.
std::string InputText(const std::uint8_t* data, std::size_t size);

// Board and piece lists agree, one king per side in the king slot, no pawn
// on the first or last rank, a valid side to move, the game record within
// its table.
void CheckPosition();

// Every pseudo-legal move of the side to move, played two ways: by the
// search's make (incremental keys) and by the game's PlayMove. Both must
// leave the same board and agree on which moves are legal; the search's
// child keys must equal a fresh PositionHash; unmake must restore the
// position exactly. Uses move-stack rows 0 and 1.
void CheckMovesOfPosition();

// Evaluates the position and runs a short quiescence search on it, so that
// the sanitizers watch the evaluation tables on unusual material.
void EvaluatePosition();

// One turn of the program's own game loop (PlayTurn), with the depth kept
// to depthCap, and the checks of what the turn did: the engine's move legal,
// and the keys stored for an entered move those of the position it left.
void CheckedTurn(int depthCap);

}  // namespace velmorant::fuzz
