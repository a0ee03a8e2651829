// The probe as the search calls it, over the whole root move list. Kept in a
// file of its own so that programs without a search can link the book.
#include "book/book.h"

namespace velmorant {

extern int RootMoveCount;  // moves in MoveStack row 0, counted by the search

int BookProbe(int side) {
    return BookProbe(side, RootMoveCount);
}

}  // namespace velmorant
