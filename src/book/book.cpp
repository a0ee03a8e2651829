#include "book/book.h"

namespace velmorant {

int BookMisses;

}  // namespace velmorant
