// The static evaluation, in thousandths of a pawn. A position's score for
// the side to move is the material term over WhiteValue and BlackValue,
// plus PostEval's structural score, plus the difference of the positional
// sums that SpaceEval leaves (own minus other).
//
// Floor: eval, above movegen. It owns the static evaluation and the pawn
// hash; it uses the board alone.
#pragma once

#include "eval/kingsafety.h"
#include "eval/material.h"
#include "eval/pawnhash.h"
#include "eval/piecesquare.h"
#include "eval/positional.h"
