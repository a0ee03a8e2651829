// The transposition table.
#pragma once

namespace velmorant {

extern int TTEnabled;  // probing and storing switched on

// Empties the transposition table and the pawn hash.
void ClearHashTables();

}  // namespace velmorant
