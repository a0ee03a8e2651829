#include "search/tt.h"

#include "eval/eval.h"

namespace velmorant {

int TTEnabled = 1;

// The transposition table itself arrives with the search; for now only the
// pawn hash is emptied.
void ClearHashTables() { ClearPawnHash(); }

}  // namespace velmorant
