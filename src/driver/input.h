// The opponent's side of the game: its turn (GetInput) and the table of
// commands of the console and xboard protocol (DoCommand). Reading standard
// input and entering moves have headers of their own, included here for the
// callers of both.
#pragma once

#include <string>

#include "driver/move_entry.h"
#include "driver/tokens.h"

namespace velmorant {

// Codes of DoCommand: the token is a move; a command that ends the turn;
// quit; a command done, read the next token.
constexpr int kCommandMove = 0;
constexpr int kCommandEndsTurn = 2;
constexpr int kCommandQuit = 3;
constexpr int kCommandNext = 4;

// Codes of GetInput beyond those passed on from DoCommand.
constexpr int kInputMove = 0;
constexpr int kInputRepetition = 6;
constexpr int kInputFiftyMoves = 7;

// Reads tokens and commands until a move is played or a command ends the
// turn; returns one of the codes above.
int GetInput();

// Carries out one token; commands may read further input themselves.
int DoCommand(const std::string& token);

}  // namespace velmorant
